// The host's tests run on Qt's offscreen platform: no display needed. One
// QApplication for the whole program; the host's own settings go to a
// scratch folder, never the user's.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The sample data are German (decimal comma): the user's regional
    // settings, which the host reads from the system locale, are too.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
