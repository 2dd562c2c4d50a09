// The tag list and channel tree proxies of the report window over the
// project's channel and tag models.
#include <QtTest>

#include "channelfiltermodel.h"
#include "tagchannelitemmodel.h"
#include "tagfiltermodel.h"

namespace {

// Channels: 5 "Kiln" (North, 2 tags), 6 "kettle" (South, 1 tag), 7 "Mixer"
// (no station, 1 tag), 8 "Kiosk" (North, no tags).
void fillProject(TagChannelItemModel &tch)
{
    const struct {
        int id;
        const char *name;
        const char *station;
    } channels[] = { { 5, "Kiln", "North" }, { 6, "kettle", "South" }, { 7, "Mixer", "" }, { 8, "Kiosk", "North" } };
    for (const auto &c : channels) {
        pKanalDef_t ch;
        ch.Id = c.id;
        ch.Name = QLatin1String(c.name);
        ch.Station = QLatin1String(c.station);
        tch.addChannel(ch);
    }
    const struct {
        int id;
        const char *name;
        int channel;
        const char *description;
    } tags[] = { { 1, "kiln temp", 5, "burner zone" }, { 2, "Kiln door", 5, "" }, { 3, "kettle level", 6, "steam" },
        { 4, "mixer speed", 7, "" } };
    for (const auto &t : tags) {
        pEtiketDef_t tag;
        tag.Id = t.id;
        tag.Name = QLatin1String(t.name);
        tag.Kanal_Id = t.channel;
        tag.Description = QLatin1String(t.description);
        tch.addTag(tag);
    }
}

QStringList column(const QAbstractItemModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, c).data().toString();
    return out;
}

} // namespace

class tst_TagFilters : public QObject {
    Q_OBJECT

private slots:
    void tags();
    void channels_data();
    void channels();
};

void tst_TagFilters::tags()
{
    TagChannelItemModel tch;
    fillProject(tch);
    TagFilterModel m;
    m.setSourceModel(tch.getTagModel());
    m.setFilterCaseSensitivity(Qt::CaseInsensitive);
    m.setFilterRegExp(QString());
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(m.columnCount(), 2);

    // the description as third column; empty ones hidden on request
    m.setFilterRegexColumn(22);
    m.hideTagsWithNoDescription(true);
    QCOMPARE(m.rowCount(), 4); // nothing changes before the next re-filter
    m.setFilterRegExp(QString());
    QCOMPARE(column(m, 1), (QStringList { "kiln temp", "kettle level" }));
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(column(m, 2), (QStringList { "burner zone", "steam" }));
    m.setFilterRegExp(QStringLiteral("STEAM"));
    QCOMPARE(column(m, 1), QStringList { "kettle level" });

    m.setFilterRegexColumn(1);
    m.hideTagsWithNoDescription(false);
    m.setFilterRegExp(QStringLiteral("^k"));
    QCOMPARE(m.columnCount(), 2);
    QCOMPARE(column(m, 1), (QStringList { "kiln temp", "Kiln door", "kettle level" }));

    // one channel's tags (its id compared as a number), then lifted again
    m.setFilterForColumn(9, 5);
    m.setFilterRegExp(QStringLiteral("^k"));
    QCOMPARE(column(m, 1), (QStringList { "kiln temp", "Kiln door" }));
    m.setFilterForColumn(-1, 0);
    m.setFilterRegExp(QStringLiteral("^k"));
    QCOMPARE(column(m, 1), (QStringList { "kiln temp", "Kiln door", "kettle level" }));

    // over the channel tree a channel row stays while one of its tags does
    TagFilterModel tree;
    tree.setSourceModel(tch.getChModel());
    tree.setFilterCaseSensitivity(Qt::CaseInsensitive);
    tree.setFilterRegExp(QStringLiteral("mixer"));
    QCOMPARE(tree.rowCount(), 1);
    QCOMPARE(tree.index(0, 1).data().toString(), QStringLiteral("Mixer"));
}

void tst_TagFilters::channels_data()
{
    QTest::addColumn<bool>("hideNoStation");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("names");
    // channels without tags never show
    QTest::newRow("default") << true << QString() << QStringList { "Kiln", "kettle" };
    QTest::newRow("stationless shown") << false << QString() << QStringList { "Kiln", "kettle", "Mixer" };
    QTest::newRow("starting with k") << false << "^K" << QStringList { "Kiln", "kettle" };
    QTest::newRow("no match") << true << "mix" << QStringList {};
}

void tst_TagFilters::channels()
{
    QFETCH(bool, hideNoStation);
    QFETCH(QString, pattern);
    QFETCH(QStringList, names);
    TagChannelItemModel tch;
    fillProject(tch);
    ChannelFilterModel m;
    m.setSourceModel(tch.getChModel());
    m.setFilterCaseSensitivity(Qt::CaseInsensitive);
    m.hideChannelsWithNoStation(hideNoStation);
    m.setFilterRegExp(pattern);
    QCOMPARE(column(m, 0), names);
    QCOMPARE(m.columnCount(), 3);
    if (!names.isEmpty()) {
        QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("North"));
        QCOMPARE(m.rowCount(m.index(0, 0)), 0); // channels only, no tag rows
    }
}

QTEST_MAIN(tst_TagFilters)
#include "tst_tagfilters.moc"
