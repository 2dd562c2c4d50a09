/*
 * Tests how the core writes each channel's driver ini file and builds the Modbus group list.
 * channel() and tag() make definitions with defaults, Project owns a temporary project folder, a
 * database whose models the case fills, and a core. Project::load() must run after the models are
 * filled, because it loads the channel and tag lists from them; the cases then call
 * generate_kanal_poller_file or kanalgrup_append and read the results back through QSettings. The
 * cases check key sets, per-protocol keys, name matching, rewrites, refused names, unwritable
 * folders and grouping.
 */
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "coreapp.h"
#include "plainconsole.h"
#include "projectdatabase.h"
#include "sharedmemorylayout.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

using namespace plantserver;
using testsupport::LogCapture;

namespace {

// The group defaults to -1; the other fields keep the definition's defaults.
pKanalDef_t channel(int id, const QString &name, Protocol_Type protocol, int group = -1)
{
    pKanalDef_t c;
    c.Id = id;
    c.Name = name;
    c.ProtokolType = protocol;
    c.GroupID = group;
    return c;
}

// Tags are named T<id>, with device address "1" and variable address "0" unless given.
pEtiketDef_t tag(int id, int channelId, const QString &device = QStringLiteral("1"),
                 const QString &variable = QStringLiteral("0"))
{
    pEtiketDef_t t;
    t.Id = id;
    t.Name = QStringLiteral("T%1").arg(id);
    t.Kanal_Id = channelId;
    t.DeviceAddress = device;
    t.VariableAddress = variable;
    return t;
}

// A core over a project folder and the channels and tags put into the models.
struct Project
{
    // Members are destroyed in reverse order, so core goes before the pdb and console it was given
    // pointers to, and dir goes last.
    QTemporaryDir dir;
    PlainConsole console;
    ProjectDatabase pdb{DB_SQLITE, QStringLiteral("ini")};
    std::unique_ptr<CoreApp> core;

    TagChannelItemModel *models() { return pdb.tagChannelItemModel(); }

    // Later model changes need load_kanal_list and load_tag_list again, as namesAndRewrites does.
    bool load()
    {
        // The core is pointed at this folder through -dir, so the project ini must exist before it
        // is built.
        if (!testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")), "[Proje]\nPROJECT_NAME=a\n"))
            return false;
        core = std::make_unique<CoreApp>(&console, nullptr,
                                         QStringList{QStringLiteral("plantserver"), QStringLiteral("-dir"), dir.path()});
        core->setProDbInstance(&pdb);
        if (!core->load_project_information())
            return false;
        core->load_kanal_list();
        core->load_tag_list();
        return true;
    }

    // Driver files live under tmp/ and are named after the channel.
    QString iniPath(const QString &name) const { return dir.filePath(QStringLiteral("tmp/%1.ini").arg(name)); }
};

QStringList pollGroups(const QString &path)
{
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("PollItem"));
    QStringList groups = s.childGroups();
    // childGroups returns strings, so the sort is numeric to keep "10" after "2".
    std::sort(groups.begin(), groups.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return groups;
}

} // namespace

class tst_DriverIni : public QObject
{
    Q_OBJECT

private slots:
    void channelFile();
    void pollItemsByProtocol_data();
    void pollItemsByProtocol();
    void namesAndRewrites();
    void unsafeChannelNames_data();
    void unsafeChannelNames();
    void unwritableFile();
    void modbusGroups();
};

void tst_DriverIni::channelFile()
{
    Project p;
    pKanalDef_t plc = channel(1, QStringLiteral("PLC1"), E_PROTOCOLTYPE_MODBUS_TCP);
    plc.ServerIP = QStringLiteral("10.0.0.7");
    plc.ServerPORT = 1502;
    plc.Stopbit = 2;
    plc.Paritybit = Parity_Odd;
    plc.MediaType = E_MEDIATYPE_RS485;
    plc.SocketType = E_SOCKETTYPE_TCP_CLIENT;
    p.models()->addChannel(plc);
    pEtiketDef_t t1 = tag(10, 1, QStringLiteral("3"), QStringLiteral("40001"));
    t1.PollFrequency = 250;
    t1.VariableSize = 4;
    t1.VariableType = E_VARIABLETYPE_INVERSE_FLT;
    t1.TagType = -2;
    t1.Macro = QStringLiteral("not for Modbus");
    pEtiketDef_t t2 = tag(11, 1);
    p.models()->addTag(t1);
    p.models()->addTag(t2);
    QVERIFY(p.load());

    QVERIFY(p.core->generate_kanal_poller_file(QStringLiteral("PLC1")));
    const QString path = p.iniPath(QStringLiteral("PLC1"));
    QCOMPARE(p.core->kanalIniPath(QStringLiteral("PLC1")), path);
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Kanal"));
    QStringList keys = s.childKeys();
    keys.sort();
    // The Kanal group holds exactly these 16 keys and no others.
    QCOMPARE(keys, (QStringList{"Baudrate", "Comport", "ConnectionTimeout", "Databit", "FilterIP", "FrameTimeout",
                                "ListenPORT", "MediaType", "Name", "Paritybit", "ProtokolType", "ResponseTimeout",
                                "ServerIP", "ServerPORT", "SocketType", "Stopbit"}));
    QCOMPARE(s.value("Name").toString(), QStringLiteral("PLC1"));
    QCOMPARE(s.value("ServerIP").toString(), QStringLiteral("10.0.0.7"));
    QCOMPARE(s.value("ServerPORT").toInt(), 1502);
    QCOMPARE(s.value("Stopbit").toInt(), 2);
    // Enum fields are written as their integer values.
    QCOMPARE(s.value("Paritybit").toInt(), 1);
    QCOMPARE(s.value("MediaType").toInt(), 2);
    QCOMPARE(s.value("SocketType").toInt(), 3);
    QCOMPARE(s.value("ProtokolType").toInt(), 0);
    // channel() never sets this, so it comes from the definition's default.
    QCOMPARE(s.value("ResponseTimeout").toInt(), 6000);
    s.endGroup();

    // Groups are numbered 1 and 2 in tag order, while EtiketId carries the tag ids 10 and 11.
    QCOMPARE(pollGroups(path), (QStringList{"1", "2"}));
    s.beginGroup(QStringLiteral("PollItem/1"));
    keys = s.childKeys();
    keys.sort();
    // Modbus TCP: neither macro nor SQL text
    QCOMPARE(keys, (QStringList{"DeviceAddress", "EtiketId", "KanalName", "PollFrequency", "TagType", "VariableAddress",
                                "VariableSize", "VariableType"}));
    QCOMPARE(s.value("EtiketId").toInt(), 10);
    QCOMPARE(s.value("PollFrequency").toInt(), 250);
    QCOMPARE(s.value("DeviceAddress").toString(), QStringLiteral("3"));
    QCOMPARE(s.value("VariableAddress").toString(), QStringLiteral("40001"));
    QCOMPARE(s.value("VariableSize").toInt(), 4);
    QCOMPARE(s.value("VariableType").toInt(), 14);
    QCOMPARE(s.value("KanalName").toString(), QStringLiteral("PLC1"));
    QCOMPARE(s.value("TagType").toInt(), -2);
    s.endGroup();
    QCOMPARE(s.value("PollItem/2/EtiketId").toInt(), 11);
}

void tst_DriverIni::pollItemsByProtocol_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("variableAddress");
    QTest::addColumn<int>("variableType");
    QTest::addColumn<QString>("macroKey"); // the key that carries the macro text, or none

    // For IEC 104 and 101, VariableAddress takes the device address "4001" and VariableType takes
    // Protocolobjecttype 13; the other protocols write "7" and U32 as 3.
    QTest::newRow("modbus tcp") << int(E_PROTOCOLTYPE_MODBUS_TCP) << "7" << 3 << "";
    QTest::newRow("iec 104") << int(E_PROTOCOLTYPE_IEC104) << "4001" << 13 << "";
    QTest::newRow("iec 101") << int(E_PROTOCOLTYPE_IEC101) << "4001" << 13 << "";
    // Macro and SNMP channels carry the text as EtiketMacro, database channels as EtiketSql, and
    // Modbus and IEC channels carry neither.
    QTest::newRow("macro") << int(E_PROTOCOLTYPE_MACRO) << "7" << 3 << "EtiketMacro";
    QTest::newRow("snmp") << int(E_PROTOCOLTYPE_SNMP_MANAGER) << "7" << 3 << "EtiketMacro";
    QTest::newRow("database") << int(E_PROTOCOLTYPE_DATABASE) << "7" << 3 << "EtiketSql";
}

void tst_DriverIni::pollItemsByProtocol()
{
    QFETCH(int, protocol);
    QFETCH(QString, variableAddress);
    QFETCH(int, variableType);
    QFETCH(QString, macroKey);

    Project p;
    p.models()->addChannel(channel(1, QStringLiteral("C"), Protocol_Type(protocol)));
    pEtiketDef_t t = tag(5, 1, QStringLiteral("4001"), QStringLiteral("7"));
    t.VariableType = E_VARIABLETYPE_U32;
    t.Protocolobjecttype = 13;
    // The same text goes to every row, so only the protocol decides which key holds it.
    t.Macro = QStringLiteral("SELECT v FROM t WHERE k = 'a'");
    p.models()->addTag(t);
    QVERIFY(p.load());
    QVERIFY(p.core->generate_kanal_poller_file(QStringLiteral("C")));

    QSettings s(p.iniPath(QStringLiteral("C")), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("PollItem/1"));
    QCOMPARE(s.value("DeviceAddress").toString(), QStringLiteral("4001"));
    QCOMPARE(s.value("VariableAddress").toString(), variableAddress);
    QCOMPARE(s.value("VariableType").toInt(), variableType);
    // Each key is checked both ways: present when the row names it, absent otherwise.
    for (const char *key : {"EtiketMacro", "EtiketSql"}) {
        const bool expected = macroKey == QLatin1String(key);
        QCOMPARE(s.contains(QLatin1String(key)), expected);
        if (expected)
            QCOMPARE(s.value(QLatin1String(key)).toString(), t.Macro);
    }
}

void tst_DriverIni::namesAndRewrites()
{
    Project p;
    p.models()->addChannel(channel(1, QStringLiteral("Line A"), E_PROTOCOLTYPE_MODBUS_TCP));
    for (int id : {1, 2, 3}) {
        pEtiketDef_t t = tag(id, 1);
        p.models()->addTag(t);
    }
    // a tag naming the channel in another case belongs to no channel's file
    pEtiketDef_t stray = tag(4, 1);
    // This tag names the channel in a different case and is added only to the tag model.
    stray.KanalName = QStringLiteral("LINE A");
    p.models()->addToTagModel(stray);
    QVERIFY(p.load());

    // "line a" finds "Line A" regardless of case, but the file uses the stored spelling, and tag 4
    // is left out.
    QVERIFY(p.core->generate_kanal_poller_file(QStringLiteral("line a")));
    const QString path = p.iniPath(QStringLiteral("Line A"));
    QCOMPARE(pollGroups(path), (QStringList{"1", "2", "3"}));
    QCOMPARE(QDir(p.dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList{"Line A.ini"});

    // an unknown channel writes nothing
    QVERIFY(!p.core->generate_kanal_poller_file(QStringLiteral("Line B")));
    QVERIFY(!QFile::exists(p.iniPath(QStringLiteral("Line B"))));

    // tag 2 removed: the rewrite leaves no stale third group
    p.models()->removeTag(2);
    p.core->load_kanal_list();
    p.core->load_tag_list();
    QVERIFY(p.core->generate_kanal_poller_file(QStringLiteral("Line A")));
    QCOMPARE(pollGroups(path), (QStringList{"1", "2"}));
    QSettings s(path, QSettings::IniFormat);
    QCOMPARE(s.value("PollItem/2/EtiketId").toInt(), 3);
}

void tst_DriverIni::unsafeChannelNames_data()
{
    QTest::addColumn<QString>("name");
    // These names hold path separators, are dot entries, or embed a NUL.
    QTest::newRow("slash") << QStringLiteral("../../etc/x");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void tst_DriverIni::unsafeChannelNames()
{
    QFETCH(QString, name);
    Project p;
    p.models()->addChannel(channel(1, name, E_PROTOCOLTYPE_MODBUS_TCP));
    // A second channel with the same name is grouped, so kanalgrup_append also meets the name.
    p.models()->addChannel(channel(2, name, E_PROTOCOLTYPE_HALVOREN_TCPBUS, 3));
    QVERIFY(p.load());
    QCOMPARE(p.core->kanalIniPath(name), QString());

    LogCapture log;
    QVERIFY(!p.core->generate_kanal_poller_file(name));
    // Index 1 is the grouped channel; each of the two refusals logs once, which gives 2.
    p.core->kanalgrup_append(p.core->kanalList().at(1), 1);
    QCOMPARE(log.countContaining(QStringLiteral("cannot name a file; its driver is not started")), 2);
    QVERIFY(p.core->modbusGrupList().isEmpty());
    QDir tmp(p.dir.filePath(QStringLiteral("tmp")));
    // Hidden files are counted too, so not even a temporary file may be left behind.
    QVERIFY(tmp.entryList(QDir::Files | QDir::Hidden).isEmpty());
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("HalvorenScada.ini")});
}

void tst_DriverIni::unwritableFile()
{
    Project p;
    p.models()->addChannel(channel(1, QStringLiteral("PLC1"), E_PROTOCOLTYPE_MODBUS_TCP));
    QVERIFY(p.load());
    // "tmp" is a file: no driver file can be made below it
    QVERIFY(testsupport::writeFile(p.dir.filePath(QStringLiteral("tmp")), "not a folder"));
    LogCapture log;
    QVERIFY(!p.core->generate_kanal_poller_file(QStringLiteral("PLC1")));
    // The message names the path the core tried.
    QCOMPARE(log.countContaining(QStringLiteral("Cannot write the driver file %1").arg(p.iniPath("PLC1"))), 1);
}

void tst_DriverIni::modbusGroups()
{
    Project p;
    // Channels 0, 3 and 4 are grouped into 2, 5 and 2; the others are Modbus TCP with group 0 and
    // are never appended.
    const int groups[] = {2, 0, 0, 5, 2};
    for (int i = 0; i < 5; ++i) {
        const bool grouped = i == 0 || i == 3 || i == 4;
        p.models()->addChannel(channel(i + 1, QStringLiteral("G%1").arg(i),
                                       grouped ? E_PROTOCOLTYPE_HALVOREN_TCPBUS : E_PROTOCOLTYPE_MODBUS_TCP,
                                       groups[i]));
    }
    QVERIFY(p.load());

    // twice, as two Starts in one run: the groups are rebuilt, not doubled
    for (int start = 0; start < 2; ++start) {
        p.core->load_kanal_list();
        p.core->load_tag_list();
        // i is the channel's position in this list, which is what KanalIndexList stores.
        const QList<pKanalDef_t> channels = p.core->kanalList();
        for (int i = 0; i < channels.size(); ++i) {
            if (channels.at(i).ProtokolType == E_PROTOCOLTYPE_HALVOREN_TCPBUS)
                p.core->kanalgrup_append(channels.at(i), i);
        }
        const QList<pModbusGurupList_t> list = p.core->modbusGrupList();
        // Group 2 comes first, with indices 0 and 4 and their ini paths in that order; group 5
        // holds index 3. The second round must give the same result.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).GrupId, 2);
        QCOMPARE(list.at(0).KanalIndexList, (QList<int>{0, 4}));
        QCOMPARE(list.at(0).arguments, (QStringList{p.iniPath("G0"), p.iniPath("G4")}));
        QCOMPARE(list.at(1).GrupId, 5);
        QCOMPARE(list.at(1).KanalIndexList, QList<int>{3});
        QCOMPARE(list.at(1).arguments, QStringList{p.iniPath("G3")});
    }
}

QTEST_GUILESS_MAIN(tst_DriverIni)
#include "tst_driverini.moc"
