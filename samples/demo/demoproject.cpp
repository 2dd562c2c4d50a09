// Writes the demo plant's project folder from its sources: the project
// database (once), the tag file from it, two component symbols, the page
// files, the project ini with its page list, and the archive stations download
// ("project.zip": ini, tag file and components; pages are served on request).
//
//   demoproject -source <samples/demo> -dir <project folder> [-port <station port>]
//               [-dbhost <host or socket folder> -dbport <port> -dbuser <user>] [-reset]
//
// The project database is <dir>/demo.db (SQLite) or, with -dbhost, the
// PostgreSQL database "demo" on that server (password from PGPASSWORD, if it
// asks for one). When it has no project tables yet, they are made from the
// suite's project schema and filled with the rows of plant.sql. With -dbhost
// the server's settings for this project get that login (no password: the
// demo cluster trusts its owner's socket only). The server's station port is
// written to its settings too. What is written besides the tag file and the
// archive is said on standard output.
#include "datacontainers.h"
#include "defaultdatabase.h"
#include "imagedata.h"
#include "pagedescriptor.h"
#include "projectarchive.h"
#include "projectdata.h"
#include "projectdatabase.h"
#include "scadacomponentdata.h"
#include "scafileprocessor.h"
#include "componentfileprocessor.h"
#include "tgchfileprocessor.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QSqlDatabase>

#include <cstdio>
#include <functional>

namespace {

const char ProjectName[] = "demo";
const char TagFile[] = "demo.tcf";
const int DefaultStationPort = 5600;

enum DemoTag { CounterTag = 1, SineTag = 2, FlagTag = 3, SetpointTag = 4, SwitchTag = 5 };
constexpr int AboutPage = 2;

struct PageSpec
{
    int id;
    const char *name;
    const char *file;
    QList<int> tags;
    std::function<void(ScaFileData &)> items;
};

void fail(const QString &text)
{
    std::fprintf(stderr, "demoproject: %s\n", qPrintable(text));
}

void say(const QString &text)
{
    std::fprintf(stdout, "demoproject: %s\n", qPrintable(text));
    std::fflush(stdout);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A flat picture with a border: what a panel or a lamp shows.
QByteArray picture(const QColor &fill, bool round)
{
    QImage image(96, 96, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(QStringLiteral("#303030")), 4));
    p.setBrush(fill);
    if (round)
        p.drawEllipse(4, 4, 88, 88);
    else
        p.drawRoundedRect(4, 4, 88, 88, 10, 10);
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

bool writeComponent(const QString &dir, const QString &uid, const QString &name, const QList<QByteArray> &pngs)
{
    ScadaComponentData component;
    component.setName(name);
    component.setCategory(QStringLiteral("Demo"));
    component.setUid(uid);
    component.setDefaultSize(QSize(96, 96));
    QList<ImageData *> images;
    for (int i = 0; i < pngs.size(); ++i) {
        auto *image = new ImageData(pngs.at(i));
        image->suffix = QStringLiteral("png");
        image->index = i;
        images << image;
    }
    component.setImages(images);
    return ComponentFileProcessor::saveFileData(&component, dir + QLatin1Char('/') + uid + QStringLiteral(".comx"),
                                                false);
}

RootScadaData *place(int x, int y, int w, int h, ScadaItemType type)
{
    auto *r = new RootScadaData;
    r->x = x;
    r->y = y;
    r->w = w;
    r->h = h;
    r->zVal = 1000;
    r->itemType = type;
    return r;
}

void addText(ScaFileData &page, int x, int y, int w, int h, const QString &text, int size, bool bold)
{
    auto *t = new TextItemLoadData_t;
    t->rootData = place(x, y, w, h, ITEM_TEXT);
    t->itemText = text;
    t->txtColor = QStringLiteral("#102040");
    t->txtPixelSize = size;
    t->isBold = bold;
    page.textItems << t;
}

ScadaObjectLoadData_t *addObject(ScaFileData &page, int x, const QString &uid, int labelTag, int imageTag,
                                 const QString &label, int y = 120)
{
    auto *o = new ScadaObjectLoadData_t;
    o->rootData = place(x, y, 160, 96, ITEM_SCADAOBJECT);
    o->uid = labelTag;
    o->componentUid = uid;
    o->tagID_label = labelTag;
    o->tagID_image = imageTag;
    o->labelText = label;
    o->labelStyleSheet = QStringLiteral("font: 20px \"Liberation Sans\";");
    // the value stands inside the symbol, clear of its frame
    o->lofx = 18;
    o->lofy = 32;
    page.objects << o;
    return o;
}

// A click (or the "Set value" entry) acts on target.
void actOn(ScadaObjectLoadData_t *o, int target, int action, const QString &tooltip)
{
    o->tagID_eventTarget = target;
    o->eventType = 0; // pressed
    o->eventAction = action;
    o->tooltip = tooltip;
}

void liveValues(ScaFileData &page)
{
    addText(page, 40, 30, 600, 50, QStringLiteral("Demo plant: live values"), 28, true);
    // captions over the objects; their labels carry the values
    addText(page, 40, 90, 160, 26, QStringLiteral("Counter"), 16, true);
    addText(page, 240, 90, 160, 26, QStringLiteral("Sine"), 16, true);
    addText(page, 440, 90, 160, 26, QStringLiteral("Flag"), 16, true);
    addObject(page, 40, QStringLiteral("demo-panel"), CounterTag, -1, QStringLiteral("Counter %.0f"));
    addObject(page, 240, QStringLiteral("demo-panel"), SineTag, -1, QStringLiteral("Sine %.2f"));
    addObject(page, 440, QStringLiteral("demo-lamp"), FlagTag, FlagTag, QStringLiteral("Flag %.0f"));
    addText(page, 40, 240, 600, 30, QStringLiteral("The lamp is lit while the flag is on."), 16, false);

    // what an operator can do: type a set-point, switch a lamp, go to a page
    addText(page, 40, 300, 160, 26, QStringLiteral("Set-point"), 16, true);
    addText(page, 240, 300, 160, 26, QStringLiteral("Switch"), 16, true);
    addText(page, 440, 300, 160, 26, QStringLiteral("About"), 16, true);
    actOn(addObject(page, 40, QStringLiteral("demo-panel"), SetpointTag, -1, QStringLiteral("%.1f"), 330), SetpointTag,
          3, QStringLiteral("Right click: Set value"));
    actOn(addObject(page, 240, QStringLiteral("demo-lamp"), SwitchTag, SwitchTag, QStringLiteral("%.0f"), 330), SwitchTag,
          2, QStringLiteral("Click to switch"));
    // A label shows on an object bound to a tag: the counter carries this one,
    // whose text has no place for a value.
    ScadaObjectLoadData_t *link
        = addObject(page, 440, QStringLiteral("demo-panel"), CounterTag, -1, QStringLiteral("About"), 330);
    actOn(link, -1, 6, QStringLiteral("Click to open the About page"));
    link->userConst1 = AboutPage;
    link->uid = 100; // the counter's panel has its id
}

void about(ScaFileData &page)
{
    addText(page, 40, 30, 600, 50, QStringLiteral("About the demo plant"), 28, true);
    // one text a line: a long text is not wrapped on the page
    const char *const lines[] = {
        "One macro channel computes three tags once a second:",
        "a counter, a sine wave of amplitude 50",
        "and a flag that turns on and off every 20 seconds.",
        "Alarms: \"Sine high\" (above 40) and \"Flag on\".",
    };
    int y = 100;
    for (const char *line : lines) {
        addText(page, 40, y, 700, 30, QLatin1String(line), 16, false);
        y += 34;
    }
}

bool writePage(const QString &dir, const PageSpec &spec)
{
    ScaFileData page;
    SceneLoadData_t &scene = page.sceneData;
    scene.pageName = QLatin1String(spec.name);
    scene.relativePath = QLatin1String(spec.file);
    scene.fileName = QFileInfo(scene.relativePath).fileName();
    scene.pageID = spec.id;
    scene.pageType = ScadaTab;
    scene.pageGeometry = QSize(800, 600);
    page.tagIdsInUse = spec.tags;
    spec.items(page);
    const QString path = dir + QLatin1Char('/') + scene.relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool saved = ScaFileProcessor::saveFileData(&page, path);
    for (ScadaObjectLoadData_t *o : qAsConst(page.objects))
        delete o->rootData;
    for (TextItemLoadData_t *t : qAsConst(page.textItems))
        delete t->rootData;
    qDeleteAll(page.objects);
    qDeleteAll(page.textItems);
    page.objects.clear();
    page.textItems.clear();
    return saved;
}

// PostgreSQL: the project's database on the server, created when missing.
bool ensurePgDatabase(const LoginData &login)
{
    DefaultDatabase *server = DefaultDatabase::instance();
    server->setLoginInfo(login);
    bool ok = server->connectDataBase();
    if (!ok) {
        fail(QStringLiteral("cannot reach PostgreSQL at %1 port %2: %3")
                 .arg(login.serverAdr)
                 .arg(login.serverPort)
                 .arg(server->lastError()));
    } else if (!server->checkIfDatabaseExists(login.dbName)) {
        ok = server->createDatabase(login.dbName);
        if (!ok)
            fail(QStringLiteral("cannot create the database %1: %2").arg(login.dbName, server->lastError()));
    }
    server->disconnectDataBase();
    delete server; // the only user of its connection here
    return ok;
}

// The statements of the rows file: each ends with ";" at the end of a line;
// blank lines and comment lines ("--") are left out.
QStringList rowStatements(const QByteArray &text)
{
    QStringList statements;
    QString current;
    for (const QString &rawLine : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            statements << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        statements << current; // unended: it runs and fails with the database's reason
    return statements;
}

// Made once: the project tables from the suite's own schema (so PostgreSQL
// numbers new ids by its sequences, as the tools expect), then the demo's rows
// in one transaction, then the sequences moved past the demo's ids. A failure
// leaves no tables behind, so the next run makes it again.
bool ensureProjectTables(ProjectDatabase &db, const QString &rowsFile, bool *made)
{
    *made = false;
    if (db.checkIfRelationExists(QStringLiteral("channels")))
        return true;
    const QStringList statements = rowStatements(readAll(rowsFile));
    if (statements.isEmpty()) {
        fail(QStringLiteral("no rows in %1").arg(rowsFile));
        return false;
    }
    db.createTables();
    bool ok = true;
    for (const char *table : {"channels", "tags", "alarms", "users", "access_rights", "user_groups"})
        ok = ok && db.checkIfRelationExists(QLatin1String(table));
    QSqlDatabase connection = QSqlDatabase::database(db.connectionName(), false);
    ok = ok && connection.transaction();
    if (ok) {
        for (const QString &statement : statements)
            ok = ok && db.executeQuery(statement);
        if (ok)
            ok = connection.commit();
        else
            connection.rollback();
    }
    if (!ok) {
        db.dropPublicTables();
        fail(QStringLiteral("cannot make the project database from %1 (see the lines above)").arg(rowsFile));
        return false;
    }
    db.fixTagIdSequence();
    *made = true;
    return true;
}

// The channel, tag and alarm file, from the project database's rows.
bool writeTagFile(ProjectDatabase &db, const QString &dir)
{
    FileDataTree tree;
    for (pKanalDef_t *ch : db.kanalList()) {
        if (ch->Id == -1)
            delete ch;
        else
            tree.channels << ch;
    }
    for (pEtiketDef_t *tag : db.tagList(-1)) {
        if (tag->Id == -1)
            delete tag;
        else
            tree.tags << tag;
    }
    tree.alarms = db.alarmList();
    const bool written = TgchFileProcessor::writeToFile(&tree, dir + QLatin1Char('/') + QLatin1String(TagFile));
    qDeleteAll(tree.channels);
    qDeleteAll(tree.tags);
    qDeleteAll(tree.alarms);
    return written;
}

// The project database (made when it has no tables yet), then the tag file.
bool writeDatabaseAndTagFile(const QString &source, const QString &dir, const LoginData &login)
{
    QString where = QDir::toNativeSeparators(login.dbName);
    if (login.dbType == DB_PGSQL)
        where = QStringLiteral("%1 on the PostgreSQL server %2 port %3")
                    .arg(login.dbName, login.serverAdr)
                    .arg(login.serverPort);
    if (login.dbType == DB_PGSQL && !ensurePgDatabase(login))
        return false;
    ProjectDatabase db(DatabaseType(login.dbType), QString::fromLatin1(ProjectName));
    db.setLoginInfo(login);
    if (!db.connectOnlyDataBase()) {
        fail(QStringLiteral("cannot open the project database %1: %2").arg(where, db.lastError()));
        return false;
    }
    const QString rows = source + QStringLiteral("/plant.sql");
    bool made = false;
    const bool ready = ensureProjectTables(db, rows, &made);
    if (made)
        say(QStringLiteral("made the project database %1 from %2").arg(where, QDir::toNativeSeparators(rows)));
    // Older demos loaded the rows into tables without sequences.
    if (ready && !made && login.dbType == DB_PGSQL
        && !db.checkIfRelationExists(QStringLiteral("channels_kanal_id_seq")))
        fail(QStringLiteral("%1 numbers no new ids (made by an older demo): the tools cannot add users, "
                            "channels, tags or alarms to it. Drop it (or remove the demo's cluster folder) to have "
                            "it made afresh.")
                 .arg(where));
    const bool written = ready && writeTagFile(db, dir);
    if (ready && !written)
        fail(QStringLiteral("cannot write the tag file"));
    db.disconnectDataBase();
    return written;
}

// The server's own settings for this project: its station port, and the
// database login when the project runs on PostgreSQL.
bool writeServerSettings(int port, const QString &dbHost, int dbPort, const QString &dbUser)
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                QStringLiteral("DoradIraziv/%1/PlantServer").arg(QLatin1String(ProjectName)));
    s.setValue(QStringLiteral("Connection/Port"), port);
    if (!dbHost.isEmpty()) {
        s.setValue(QStringLiteral("Login/ServerAdr"), dbHost);
        s.setValue(QStringLiteral("Login/DbServerPort"), dbPort);
        s.setValue(QStringLiteral("Login/DbUserName"), dbUser);
        s.setValue(QStringLiteral("Login/DbPassword"), QString());
    }
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // pictures are drawn, nothing is shown
    QGuiApplication app(argc, argv);
    qRegisterMetaTypeStreamOperators<QList<int>>("QList<int>");
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption sourceOpt(QStringLiteral("source"), QStringLiteral("demo sources"), QStringLiteral("folder"));
    const QCommandLineOption dirOpt(QStringLiteral("dir"), QStringLiteral("project folder"), QStringLiteral("folder"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("station port"), QStringLiteral("port"),
                                     QString::number(DefaultStationPort));
    const QCommandLineOption hostOpt(QStringLiteral("dbhost"), QStringLiteral("PostgreSQL host"), QStringLiteral("host"));
    const QCommandLineOption dbPortOpt(QStringLiteral("dbport"), QStringLiteral("PostgreSQL port"), QStringLiteral("port"));
    const QCommandLineOption userOpt(QStringLiteral("dbuser"), QStringLiteral("PostgreSQL user"), QStringLiteral("user"));
    const QCommandLineOption resetOpt(QStringLiteral("reset"), QStringLiteral("write pages and components afresh"));
    parser.addOptions({sourceOpt, dirOpt, portOpt, hostOpt, dbPortOpt, userOpt, resetOpt});
    parser.process(app);
    const QString source = parser.value(sourceOpt);
    const QString dir = QDir(parser.value(dirOpt)).absolutePath();
    const bool postgres = parser.isSet(hostOpt);
    // Pages, components and the page list are written when missing (or on
    // -reset): what the page editor changed survives the next run.
    const bool reset = parser.isSet(resetOpt);
    const auto exists = [&dir](const QString &relative) {
        return QFileInfo::exists(dir + QLatin1Char('/') + relative);
    };
    const auto missing = [&exists, reset](const QString &relative) { return reset || !exists(relative); };
    // The engineer sees what a run put in place of the editor's work.
    const auto tell = [&dir](const QString &relative, bool existed) {
        say(QStringLiteral("%1 %2").arg(existed ? QStringLiteral("rewrote") : QStringLiteral("wrote"),
                                        QDir::toNativeSeparators(dir + QLatin1Char('/') + relative)));
    };
    if (source.isEmpty() || parser.value(dirOpt).isEmpty()) {
        fail(QStringLiteral("usage: demoproject -source <folder> -dir <folder> [-port N] [-dbhost H -dbport N -dbuser U] [-reset]"));
        return 2;
    }
    bool portOk = false;
    const int port = parser.value(portOpt).toInt(&portOk);
    if (!portOk || port < 1 || port > 65535) {
        fail(QStringLiteral("not a port: %1").arg(parser.value(portOpt)));
        return 2;
    }
    QDir().mkpath(dir);

    LoginData login;
    login.dbType = postgres ? DB_PGSQL : DB_SQLITE;
    if (postgres) {
        login.dbName = QString::fromLatin1(ProjectName); // the server's name for its project's database
        login.serverAdr = parser.value(hostOpt);
        login.serverPort = parser.value(dbPortOpt).toInt();
        login.dbUserName = parser.value(userOpt);
    } else {
        login.dbName = dir + QStringLiteral("/demo.db");
    }
    if (!writeDatabaseAndTagFile(source, dir, login))
        return 1;

    const QString components = dir + QStringLiteral("/components");
    const bool componentsMissing = missing(QStringLiteral("components")) || QDir(components).isEmpty();
    QDir().mkpath(components);
    if (componentsMissing) {
        const struct
        {
            const char *uid;
            const char *name;
            QList<QByteArray> pictures;
        } symbols[] = {
            {"demo-panel", "Panel", {picture(QColor(QStringLiteral("#dfe8f0")), false)}},
            {"demo-lamp", "Lamp",
             {picture(QColor(QStringLiteral("#808080")), true), picture(QColor(QStringLiteral("#30c040")), true)}},
        };
        for (const auto &symbol : symbols) {
            const QString file = QStringLiteral("components/%1.comx").arg(QLatin1String(symbol.uid));
            const bool existed = exists(file);
            if (!writeComponent(components, QLatin1String(symbol.uid), QLatin1String(symbol.name), symbol.pictures)) {
                fail(QStringLiteral("cannot write the components"));
                return 1;
            }
            tell(file, existed);
        }
    }

    const QList<PageSpec> pages = {
        {1, "Live values", "pages/live.sca", {CounterTag, SineTag, FlagTag, SetpointTag, SwitchTag}, liveValues},
        {AboutPage, "About", "pages/about.sca", {}, about},
    };
    for (const PageSpec &spec : pages) {
        const QString file = QLatin1String(spec.file);
        if (!missing(file))
            continue;
        const bool existed = exists(file);
        if (!writePage(dir, spec)) {
            fail(QStringLiteral("cannot write the page %1").arg(file));
            return 1;
        }
        tell(file, existed);
    }

    // Everything the archive carries besides the ini; the project version
    // follows their bytes, so stations fetch a changed demo.
    const ProjectArchive::FileList files = ProjectArchive::stationFiles(dir, QString::fromLatin1(TagFile));
    QList<QByteArray> parts{readAll(source + QStringLiteral("/HalvorenScada.ini"))};
    for (const auto &f : files)
        parts << f.second;
    for (const PageSpec &spec : pages)
        parts << readAll(dir + QLatin1Char('/') + QLatin1String(spec.file));

    const QString iniPath = dir + QStringLiteral("/HalvorenScada.ini");
    const bool freshIni = missing(QStringLiteral("HalvorenScada.ini"));
    const bool iniExisted = exists(QStringLiteral("HalvorenScada.ini"));
    if (freshIni) {
        QFile::remove(iniPath);
        if (!QFile::copy(source + QStringLiteral("/HalvorenScada.ini"), iniPath)) {
            fail(QStringLiteral("cannot copy the project ini"));
            return 1;
        }
    } else {
        parts[0] = readAll(iniPath); // the editor's page list counts too
    }
    const quint64 version = ProjectArchive::version(parts);
    QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Proje/DB_TYPE"), int(postgres ? DB_PGSQL : DB_SQLITE));
        ini.setValue(QStringLiteral("Proje/PROJECT_VERSION"), version);
    }
    if (freshIni) {
        QSettings ini(iniPath, QSettings::IniFormat);
        QStringList order;
        for (const PageSpec &spec : pages)
            order << QString::number(spec.id);
        ini.setValue(QStringLiteral("Proje/PAGE_ORDER"), order.join(QLatin1Char('-')));
        ini.setValue(QStringLiteral("EtiketDosyasi/EtiketFile"), QString::fromLatin1(TagFile));
        ini.beginWriteArray(QStringLiteral("EkranDosyasi"), pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            ini.setArrayIndex(i);
            SceneLoadData_t scene;
            scene.pageName = QLatin1String(pages.at(i).name);
            scene.relativePath = QLatin1String(pages.at(i).file);
            scene.pageID = pages.at(i).id;
            scene.pageType = ScadaTab;
            ini.setValue(QStringLiteral("ScaData"), PageDescriptor::write(scene));
            ini.setValue(QStringLiteral("TagIdsInUse"), QVariant::fromValue(pages.at(i).tags));
        }
        ini.endArray();
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            fail(QStringLiteral("cannot write the project ini"));
            return 1;
        }
        tell(QStringLiteral("HalvorenScada.ini"), iniExisted);
    }
    if (!ProjectArchive::write(dir, readAll(iniPath), files)) {
        fail(QStringLiteral("cannot write project.zip"));
        return 1;
    }

    if (!writeServerSettings(port, parser.value(hostOpt), parser.value(dbPortOpt).toInt(), parser.value(userOpt))) {
        fail(QStringLiteral("cannot write the server settings"));
        return 1;
    }
    return 0;
}
