// The protocol as a PDF document (QPdfWriter): a header with customer,
// installation, test and circuit, then one table per place with the
// readings, their limits and verdicts, the equipment table of the test,
// and a line for the signature.
#include <algorithm>
#include <functional>

#include <QFile>
#include <QImage>
#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include "Protocol.h"
#include "runtime/Error.h"

namespace host {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

namespace {

// Paints the protocol on pages of the painter's device: page is the
// printable rectangle in device units, newPage starts the next page
// (false: there is none, the rest is left out).
void paintProtocol(const Protocol& p, const Captions& texts, QPainter& painter, QPaintDevice& device, const QRect& page,
                   const std::function<bool()>& newPage) {
    auto t = [&](const char* key) { return q(texts.text(key)); };
    const QString title = t("Prüfprotokoll") + " " + q(p.circuit.number) + " " + q(p.circuit.name);
    const int width = page.width();
    QFont normal("Sans Serif", 10), bold("Sans Serif", 10, QFont::Bold), big("Sans Serif", 16, QFont::Bold);
    int y = page.top();
    // Once newPage has returned false, room stays false. Layout arithmetic goes on, but nothing
    // more is drawn.
    bool room = true;
    // A text at x, cut with "…" where it would run into the next column.
    auto line = [&](const QFont& f, const QString& text, int x = 0, int maxWidth = 0) {
        painter.setFont(f);
        const QFontMetrics m(f, &device);
        const QString shown = maxWidth > 0 ? m.elidedText(text, Qt::ElideRight, maxWidth) : text;
        if (room) painter.drawText(QPoint(page.left() + x, y + m.ascent()), shown);
        // The height is returned whether or not the text was drawn. Calls on the same row share
        // one y, and only the caller that adds the height moves to the next line.
        return m.height();
    };
    auto newPageIfNeeded = [&](int needed) {
        if (y + needed <= page.bottom()) return;
        // Because of the short-circuit, newPage is not called again after it has failed. y
        // restarts at the top even then, so the skipped rest keeps its arithmetic.
        room = room && newPage();
        y = page.top();
    };
    y += line(big, title) * 3 / 2;
    const int col2 = width / 2;
    const std::vector<std::pair<QString, QString>> left = {
        {t("Kunde"), q(p.circuit.customer)},
        {"", q(p.circuit.street)},
        {"", q(p.circuit.town)},
        {t("Anlage"), q(p.circuit.installation)},
    };
    const std::vector<std::pair<QString, QString>> right = {
        {t("Prüfung"), q(p.circuit.testKind)},
        {t("Prüfdatum"), q(p.circuit.testDate)},
        {t("Prüfer"), q(p.circuit.examiner)},
        {t("Schutzorgan"), q(p.circuit.device)},
    };
    // Example: width 2000 gives col2 1000, labelWidth 333 and gap 33, so a left value starts at
    // 333 and is cut to 634 units.
    const int labelWidth = width / 6, gap = width / 60;
    // The loop takes its count from left and also indexes right with it, so the two lists must
    // keep the same length.
    for (std::size_t i = 0; i < left.size(); ++i) {
        line(bold, left[i].first);
        line(normal, left[i].second, labelWidth, col2 - labelWidth - gap);
        line(bold, right[i].first, col2);
        y += line(normal, right[i].second, col2 + labelWidth, width - col2 - labelWidth);
    }
    y += QFontMetrics(normal, &device).height();

    // The readings: one block per place.
    const int cValue = width * 45 / 100, cLimit = width * 62 / 100, cVerdict = width * 78 / 100;
    const int rowHeight = QFontMetrics(normal, &device).height() * 6 / 5;
    auto verdictText = [&](Verdict v) -> QString {
        switch (v) {
        case Verdict::Passed: return t("bestanden");
        case Verdict::Failed: return t("nicht bestanden");
        case Verdict::NotEvaluable: return t("nicht bewertbar");
        case Verdict::None: break;
        }
        return {};
    };
    int failed = 0;
    for (const auto& place : p.places) {
        // A place's shaded heading row is started only if three row heights are left, so it never
        // ends up last on a page.
        newPageIfNeeded(rowHeight * 3);
        if (room) painter.fillRect(QRect(page.left(), y, width, rowHeight), QColor(225, 225, 225));
        line(bold, t("Platz") + " " + q(place.place), 0, cValue - gap);
        line(bold, t("Messwert"), cValue);
        line(bold, t("Grenzwert"), cLimit);
        line(bold, t("Ergebnis"), cVerdict);
        y += rowHeight;
        for (const auto& r : place.readings) {
            newPageIfNeeded(rowHeight);
            line(normal, q(r.heading), width / 40, cValue - width / 40 - gap);
            // A text without limit and verdict (a remark) takes their room too.
            const bool alone = r.limit.empty() && r.verdict == Verdict::None;
            line(normal, q(r.value), cValue, (alone ? width : cLimit) - cValue - gap);
            line(normal, q(r.limit), cLimit, cVerdict - cLimit - gap);
            // Only failed readings are counted for the summary; they are drawn bold in dark red,
            // and the pen then goes back to black.
            if (r.verdict == Verdict::Failed) {
                ++failed;
                painter.setPen(QColor(200, 0, 0));
                line(bold, verdictText(r.verdict), cVerdict);
                painter.setPen(Qt::black);
            } else {
                line(normal, verdictText(r.verdict), cVerdict);
            }
            y += rowHeight;
        }
        y += rowHeight / 2;
    }
    if (p.places.empty()) y += line(normal, t("Keine Messungen")) + rowHeight;

    newPageIfNeeded(rowHeight * 6);
    y += rowHeight;
    // Not-evaluable readings do not count as outside the limits.
    y += line(bold, failed == 0 ? t("Alle bewerteten Messwerte liegen innerhalb der Grenzwerte.")
                                : t("Messwerte außerhalb der Grenzwerte") + ": " + QString::number(failed));

    // The equipment of the test: its stored table, headings shaded; the
    // row headings take a wider first column.
    const EquipmentTable& eq = p.equipment;
    if (!eq.empty()) {
        const int n = static_cast<int>(eq.headings.size());
        // The first column takes a quarter of the width or an equal share, whichever is larger,
        // and the others split the rest. Example, width 2000: 3 headings give 666 and 667 twice, 6
        // headings give 500 and 300 five times. A single heading takes the whole width.
        const int first = n > 1 ? std::max(width / 4, width / n) : width;
        const int other = n > 1 ? (width - first) / (n - 1) : 0;
        auto cells = [&](const std::vector<std::string>& texts, const QFont& f) {
            // Cells beyond the number of headings are dropped, and shorter rows leave blanks.
            // Column 0, the row headings, is always bold.
            for (int i = 0; i < n && i < static_cast<int>(texts.size()); ++i)
                line(i == 0 ? bold : f, q(texts[static_cast<std::size_t>(i)]), i == 0 ? 0 : first + (i - 1) * other,
                     (i == 0 ? first : other) - gap);
            y += rowHeight;
        };
        newPageIfNeeded(rowHeight * 4);
        y += rowHeight;
        y += line(bold, t("Betriebsmittel")) + rowHeight / 3;
        if (room) painter.fillRect(QRect(page.left(), y, width, rowHeight), QColor(225, 225, 225));
        cells(eq.headings, bold);
        for (const auto& r : eq.rows) {
            newPageIfNeeded(rowHeight);
            cells(r, normal);
        }
    }

    newPageIfNeeded(rowHeight * 5);
    // Two signature lines a third of the width long, at the left and at col2, with the date and
    // the examiner label below them.
    y += rowHeight * 3;
    if (room) {
        painter.drawLine(page.left(), y, page.left() + width / 3, y);
        painter.drawLine(page.left() + col2, y, page.left() + col2 + width / 3, y);
    }
    y += rowHeight / 3;
    line(normal, t("Datum") + " " + q(p.date));
    line(normal, t("Unterschrift Prüfer"), col2);
}

} // namespace

void writeProtocolPdf(const Protocol& p, const Captions& texts, const std::string& path) {
    {
        QFile probe(q(path));
        if (!probe.open(QIODevice::WriteOnly)) throw rt::Error(75, "Path/File access error: " + path);
    }
    QPdfWriter writer(q(path));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter);
    writer.setTitle(q(texts.text("Prüfprotokoll")) + " " + q(p.circuit.number) + " " + q(p.circuit.name));
    writer.setCreator("pruefgrid");
    QPainter painter;
    if (!painter.begin(&writer)) throw rt::Error(75, "Path/File access error: " + path);
    // The page rectangle is the painter's viewport, and each further page comes from
    // writer.newPage().
    paintProtocol(p, texts, painter, writer, painter.viewport(), [&] { return writer.newPage(); });
    if (!painter.end()) throw rt::Error(75, "Path/File access error: " + path);
}

void writeProtocolImage(const Protocol& p, const Captions& texts, const std::string& path) {
    // A4 at 100 dots per inch, the margins of the PDF.
    constexpr double dpi = 100, mm = dpi / 25.4;
    // 100/25.4 is about 3.937 pixels per mm, so the image is 826 × 1169 and the page rectangle 70,
    // 59, 696 × 1051. That leaves margins of 18 mm on the left and 15 mm elsewhere, like the PDF.
    // newPage returns false, so only the first page is drawn.
    QImage image(static_cast<int>(210 * mm), static_cast<int>(297 * mm), QImage::Format_RGB32);
    // Sets the image's resolution so that QFontMetrics on this device measures fonts at 100 dpi
    // and point sizes come out as on paper.
    image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect page(static_cast<int>(18 * mm), static_cast<int>(15 * mm), static_cast<int>((210 - 33) * mm),
                     static_cast<int>((297 - 30) * mm));
    paintProtocol(p, texts, painter, image, page, [] { return false; });
    painter.end();
    if (!image.save(q(path), "PNG")) throw rt::Error(75, "Path/File access error: " + path);
}

} // namespace host
