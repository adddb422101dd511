// The protocol as a PDF document (QPdfWriter): a header with customer,
// installation, test and circuit, then one table per place with the
// readings, their limits and verdicts, and a line for the signature.
#include <QFile>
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

void writeProtocolPdf(const Protocol& p, const Captions& texts, const std::string& path) {
    auto t = [&](const char* key) { return q(texts.text(key)); };
    {
        QFile probe(q(path));
        if (!probe.open(QIODevice::WriteOnly)) throw rt::Error(75, "Path/File access error: " + path);
    }
    QPdfWriter writer(q(path));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setPageMargins(QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter);
    const QString title = t("Prüfprotokoll") + " " + q(p.circuit.number) + " " + q(p.circuit.name);
    writer.setTitle(title);
    writer.setCreator("pruefgrid");

    QPainter painter;
    if (!painter.begin(&writer)) throw rt::Error(75, "Path/File access error: " + path);
    const QRect page = painter.viewport();
    const int width = page.width();
    QFont normal("Sans Serif", 10), bold("Sans Serif", 10, QFont::Bold), big("Sans Serif", 16, QFont::Bold);
    int y = 0;
    auto line = [&](const QFont& f, const QString& text, int x = 0) {
        painter.setFont(f);
        const QFontMetrics m(f, &writer);
        painter.drawText(QPoint(x, y + m.ascent()), text);
        return m.height();
    };
    auto newPageIfNeeded = [&](int needed) {
        if (y + needed <= page.height()) return;
        writer.newPage();
        y = 0;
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
    const int labelWidth = width / 7;
    for (std::size_t i = 0; i < left.size(); ++i) {
        line(bold, left[i].first);
        line(normal, left[i].second, labelWidth);
        line(bold, right[i].first, col2);
        y += line(normal, right[i].second, col2 + labelWidth);
    }
    y += QFontMetrics(normal, &writer).height();

    // The readings: one block per place.
    const int cValue = width * 45 / 100, cLimit = width * 62 / 100, cVerdict = width * 78 / 100;
    const int rowHeight = QFontMetrics(normal, &writer).height() * 6 / 5;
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
        newPageIfNeeded(rowHeight * 3);
        painter.fillRect(QRect(0, y, width, rowHeight), QColor(225, 225, 225));
        line(bold, t("Platz") + " " + q(place.place));
        line(bold, t("Messwert"), cValue);
        line(bold, t("Grenzwert"), cLimit);
        line(bold, t("Ergebnis"), cVerdict);
        y += rowHeight;
        for (const auto& r : place.readings) {
            newPageIfNeeded(rowHeight);
            line(normal, q(r.heading), width / 40);
            line(normal, q(r.value), cValue);
            line(normal, q(r.limit), cLimit);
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
    y += line(bold, failed == 0 ? t("Alle bewerteten Messwerte liegen innerhalb der Grenzwerte.")
                                : t("Messwerte außerhalb der Grenzwerte") + ": " + QString::number(failed));
    y += rowHeight * 3;
    painter.drawLine(0, y, width / 3, y);
    painter.drawLine(col2, y, col2 + width / 3, y);
    y += rowHeight / 3;
    line(normal, t("Datum") + " " + q(p.date));
    line(normal, t("Unterschrift Prüfer"), col2);
    if (!painter.end()) throw rt::Error(75, "Path/File access error: " + path);
}

} // namespace host
