// libs: StationCore
// A station's report reply of 500 rows x 10 columns turned into the model the
// reports tab shows: unpacking, reading the rows, the column arrangement and
// the display proxy. Baseline in the same run: qUncompress plus one
// QXmlStreamReader pass over the same bytes.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <memory>

#include "benchstation.h"
#include "report/reportengine.h"
#include "tagchannelitemmodel.h"

namespace {

// As the server writes it; the attributes come last column first, so every
// column has to move.
QByteArray replyBytes()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExportXML>\n";
    for (int r = 0; r < 500; ++r) {
        xml += "  <Row";
        for (int c = 9; c >= 0; --c)
            xml += QStringLiteral(" c%1.Column%1=\"%2\"").arg(c).arg(c == 0 ? QStringLiteral("14.12.2026 10:%1:00").arg(r % 60, 2, 10, QLatin1Char('0'))
                                                                       : QString::number(r * 0.25 + c))
                       .toUtf8();
        xml += "/>\n";
    }
    xml += "</ExportXML>\n";
    return qCompress(xml, 9);
}

void BM_ReplyToShownModel(benchmark::State &state)
{
    const QByteArray bytes = replyBytes();
    station::ReportEngine engine(nullptr, nullptr);
    engine.setDebugFile(QString());
    TagChannelItemModel tags;
    for (auto _ : state) {
        engine.parseDataToModel(bytes);
        std::unique_ptr<QAbstractItemModel> proxy(engine.newResultProxy(&tags, nullptr));
        benchmark::DoNotOptimize(proxy->rowCount());
        // the replaced model goes with deleteLater, as in the station
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ReplyToShownModel)->Unit(benchmark::kMicrosecond);

void BM_BaselineUncompressAndRead(benchmark::State &state)
{
    const QByteArray bytes = replyBytes();
    for (auto _ : state) {
        const QByteArray xml = qUncompress(bytes);
        QXmlStreamReader reader(xml);
        int attributes = 0;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement)
                attributes += reader.attributes().size();
        benchmark::DoNotOptimize(attributes);
    }
}
BENCHMARK(BM_BaselineUncompressAndRead)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runStationBenchmarks(argc, argv);
}
