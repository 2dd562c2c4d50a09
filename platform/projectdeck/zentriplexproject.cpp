/*
 * Opens a project folder in one of two layouts, the plant layout described by the plant ini or the
 * editor's own project.ini. It holds the folder's pages, block numbers, page order, channel/tag
 * model, components and database connection until close(). open() checks the folder and ini, reads
 * the settings with readPlantIni() or readOwnIni(), loads pages, tag model and components, and
 * then connects the database. Later edits are written back to the same ini through QSettings. For
 * plant projects, adding or saving a page also rewrites that page's list entry, the project
 * version and the station archive. Paths taken from the ini or a caller pass through
 * insideFolder(), so only files below the project folder are used.
 */
#include "zentriplexproject.h"

#include "componentloader.h"
#include "errorpresenter.h"
#include "pagedescriptor.h"
#include "projectarchive.h"
#include "projectdata.h"
#include "projectdatabase.h"
#include "scafileprocessor.h"
#include "tagchannelitemmodel.h"
#include "tgchfileprocessor.h"
#include "uniqueidmanager.h"
#include "zentriplexmanager.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QUndoStack>

#include <algorithm>

namespace ProjectDeck {

namespace {
const QString iniName = QStringLiteral("project.ini");
const QString plantIniName = QStringLiteral("HalvorenScada.ini");

// Process-wide override for folder selection, empty unless setFolderChooser() set it;
// chooseFolder() otherwise shows a Qt folder dialog starting at home.
ZentriplexProject::FolderChooser &folderChooser()
{
    static ZentriplexProject::FolderChooser chooser;
    return chooser;
}

QString chooseFolder(const QString &title)
{
    if (folderChooser())
        return folderChooser()(nullptr, title);
    return QFileDialog::getExistingDirectory(nullptr, title, QDir::homePath());
}

// "0", "SQLite" -> 0; "1", "PostgreSQL" -> 1; anything else falls back to 0 with a line.
int readDbType(const QSettings &ini)
{
    // A missing key reads as "0", and the names compare case-insensitively, so "sqlite" also
    // selects SQLite.
    const QString text = ini.value(QStringLiteral("DbType"), QStringLiteral("0")).toString().trimmed();
    if (text == QLatin1String("0") || text.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        return DB_SQLITE;
    if (text == QLatin1String("1") || text.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return DB_PGSQL;
    qWarning().noquote() << QStringLiteral("project.ini: DbType \"%1\" is neither 0 (SQLite) nor 1 (PostgreSQL); SQLite used")
                                .arg(text);
    return DB_SQLITE;
}

bool copyFolder(const QString &from, const QString &to, QString *error)
{
    // Walks every entry under from, hidden ones included; each target is the entry's path relative
    // to from, placed under to.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    if (!QDir().mkpath(to)) {
        *error = QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(to));
        return false;
    }
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
        // For example, from "/p", entry "/p/pages/a.sca" and to "/x/p" give "/x/p/pages/a.sca".
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (fi.isSymLink())
            continue; // a link may lead out of the project: not part of it
        if (fi.isDir()) {
            if (!QDir().mkpath(target)) {
                *error = QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(target));
                return false;
            }
        } else if (!QFile::copy(path, target)) {
            *error = QStringLiteral("Cannot copy %1 to %2").arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(target));
            return false;
        }
    }
    return true;
}
} // namespace

// m_tree has no QObject parent and is deleted by the destructor after close(); the other members
// are children of this object.
ZentriplexProject::ZentriplexProject(QObject *parent)
    : ProjectExplorer::Project(parent)
    , m_tree(new ProjectDataTree)
    , m_undoStack(new QUndoStack(this))
    , m_components(new ComponentLoader(this))
    , m_blockNumbers(new UniqueIDManager(this))
    , m_tgchWatcher(new QFileSystemWatcher(this))
{
    // Makes the model pointer type known to Qt's meta-type system under this name.
    qRegisterMetaType<TagChannelItemModel *>("TagChannelItemModel*");
    // The station page list keeps each page's tag ids as a QList<int>.
    qRegisterMetaTypeStreamOperators<QList<int>>("QList<int>");
    // A change to the watched tag file reloads the model, and the manager's order changes are
    // mirrored into the tree and the page records.
    connect(m_tgchWatcher, &QFileSystemWatcher::fileChanged, this, &ZentriplexProject::tgchFileTouched);
    connect(m_blockNumbers, &UniqueIDManager::pageOrderChanged, this, &ZentriplexProject::pageOrderChanged);
}

ZentriplexProject::~ZentriplexProject()
{
    // close() frees the pages, model and database first; the tree object itself goes last.
    close();
    delete m_tree;
}

QString ZentriplexProject::insideFolder(const QString &relative) const
{
    // Blank input yields an empty string, which callers treat as not set.
    if (relative.trimmed().isEmpty())
        return QString();
    const QString root = projectDirectory();
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(relative.trimmed()));
    // Requires a strict descendant of the root. The root itself and "../x" are rejected, while
    // "pages/../a.sca" cleans to root/a.sca and passes.
    if (!path.startsWith(root + QLatin1Char('/'))) {
        qWarning().noquote() << QStringLiteral("%1: \"%2\" lies outside the project folder; ignored").arg(QFileInfo(projectFilePath()).fileName(), relative);
        return QString();
    }
    return path;
}

bool ZentriplexProject::open(const QString &folder, QString *errorString)
{
    // Hands the reason to the caller and the log and returns false, so that each check can simply
    // return fail(...).
    auto fail = [errorString](const QString &why) {
        if (errorString)
            *errorString = why;
        qWarning().noquote() << why;
        return false;
    };
    if (m_open)
        return fail(tr("The project %1 is already open").arg(m_name));
    const QFileInfo dir(folder);
    if (!dir.isDir())
        return fail(tr("%1 is no folder").arg(QDir::toNativeSeparators(folder)));
    const QDir root(dir.absoluteFilePath());
    const QString plantIni = root.filePath(plantIniName);
    const QString ownIni = root.filePath(iniName);
    // When both inis exist, the plant ini is used.
    const bool plant = QFileInfo(plantIni).isFile();
    if (!plant && !QFileInfo(ownIni).isFile())
        return fail(tr("%1 holds no project file (%2)").arg(QDir::toNativeSeparators(root.path()), plantIniName));
    const QString iniPath = plant ? plantIni : ownIni;
    // Opening the file first gives the system's error text, which the QSettings status below
    // cannot give.
    QFile probe(iniPath);
    if (!probe.open(QIODevice::ReadOnly))
        return fail(tr("Cannot read %1: %2").arg(QDir::toNativeSeparators(iniPath), probe.errorString()));
    probe.close();
    {
        // Scoped so this check's QSettings is gone before the readers open their own on the same
        // file.
        QSettings ini(iniPath, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError)
            return fail(tr("%1 does not read as an ini file").arg(QDir::toNativeSeparators(iniPath)));
    }

    // Set before the readers, since insideFolder() and the name fallback resolve against the
    // project directory.
    setProjectDirectory(root.path());
    m_plant = plant;
    if (plant)
        readPlantIni(iniPath);
    else
        readOwnIni(iniPath);
    m_tree->projectName = m_name;
    m_tree->projectChTagFileName = m_tgchPath;
    // The stored order is loaded before loadPages(), so each page can look up its place as it is
    // read.
    m_blockNumbers->setPageOrderStr(m_tree->pageOrder);

    loadPages();
    m_tree->isInit = true;
    loadTgchModel();
    // Only an existing file is watched; a missing one stays unwatched until setProjectTgchFile()
    // names a file that exists.
    if (!m_tgchPath.isEmpty() && QFileInfo::exists(m_tgchPath))
        m_tgchWatcher->addPath(m_tgchPath);
    if (!m_componentsDir.isEmpty())
        m_components->loadFolder(m_componentsDir);
    // Marked open before the database step, so a failed connection still leaves an open project
    // without m_database.
    m_open = true;
    if (plant) {
        // For SQLite the database is the project name plus ".db" beside the ini, and it is opened
        // only if that file exists.
        if (m_dbType == DB_SQLITE) {
            // The server keeps an SQLite project database beside the ini.
            const QString file = m_name + QStringLiteral(".db");
            if (QFileInfo(root.filePath(file)).isFile())
                openDatabase(file, QString(), 0, QString());
        } else {
            // The server's own login for this project, password left to libpq.
            QString settingsName = m_name;
            // Slashes become underscores and a bare "." or ".." becomes "_", so "a/b" reads the
            // settings stored under "a_b".
            settingsName.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
            if (settingsName == QLatin1String(".") || settingsName == QLatin1String(".."))
                settingsName = QStringLiteral("_"); // as the server names its settings
            QSettings server(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Halvoren"),
                             QStringLiteral("DoradIraziv/%1/PlantServer").arg(settingsName));
            // Missing keys default to localhost, port 5432 and an empty user name.
            openDatabase(m_name, server.value(QStringLiteral("Login/ServerAdr"), QStringLiteral("localhost")).toString(),
                         server.value(QStringLiteral("Login/DbServerPort"), 5432).toInt(),
                         server.value(QStringLiteral("Login/DbUserName")).toString());
        }
    } else {
        QSettings ini(iniPath, QSettings::IniFormat);
        // In the own layout all connection data come from project.ini; an empty DbName makes
        // openDatabase() do nothing.
        openDatabase(ini.value(QStringLiteral("DbName")).toString().trimmed(), ini.value(QStringLiteral("DbHost")).toString(),
                     ini.value(QStringLiteral("DbPort"), 5432).toInt(), ini.value(QStringLiteral("DbUser")).toString());
    }
    emit fileListChanged();
    return true;
}

void ZentriplexProject::readOwnIni(const QString &iniPath)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    // Falls back to the folder name when Name is missing or empty.
    m_name = ini.value(QStringLiteral("Name")).toString();
    if (m_name.isEmpty())
        m_name = QFileInfo(projectDirectory()).fileName();
    // Made absolute inside the project folder; a blank value or one outside the folder leaves no
    // tag file.
    m_tgchPath = insideFolder(ini.value(QStringLiteral("ChTagFile")).toString());
    m_dbType = readDbType(ini);
    m_componentsDir = insideFolder(ini.value(QStringLiteral("ComponentsDir")).toString());
    m_tree->pageOrder = ini.value(QStringLiteral("PageOrder")).toString();
    ProjectDisplayData_t &d = m_tree->displayData;
    d.bgColor = ini.value(QStringLiteral("BgColor"), QStringLiteral("#ffffff")).toString();
    d.itemColor = ini.value(QStringLiteral("ItemColor"), QStringLiteral("#CDFF6E")).toString();
    // Sizes are clamped to 0..100000, and a value that is not a number reads as 0.
    d.width = qBound(0, ini.value(QStringLiteral("Width"), 1700).toInt(), 100000);
    d.height = qBound(0, ini.value(QStringLiteral("Height"), 1200).toInt(), 100000);
    d.fullScreen = ini.value(QStringLiteral("FullScreen"), false).toBool();
    d.showBlockNo = ini.value(QStringLiteral("ShowBlockNo"), false).toBool();
    d.showTagNames = ini.value(QStringLiteral("ShowTagNames"), false).toBool();
    d.showBlockName = ini.value(QStringLiteral("ShowBlockName"), false).toBool();
}

// Keys as the server and the stations read them.
void ZentriplexProject::readPlantIni(const QString &iniPath)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    const QString tagFile = ini.value(QStringLiteral("EtiketDosyasi/EtiketFile")).toString();
    QString defaultName = tagFile;
    // Every ".tcf" is removed, so "data/plant.tcf" gives the default name "data/plant".
    defaultName.remove(QStringLiteral(".tcf"), Qt::CaseSensitive);
    // Lowercased whether read or defaulted.
    m_name = ini.value(QStringLiteral("Proje/PROJECT_NAME"), defaultName).toString().toLower();
    if (m_name.isEmpty())
        m_name = QFileInfo(projectDirectory()).fileName();
    m_tgchPath = insideFolder(tagFile);
    // Any DB_TYPE other than DB_PGSQL's value selects SQLite.
    m_dbType = ini.value(QStringLiteral("Proje/DB_TYPE"), 0).toInt() == DB_PGSQL ? DB_PGSQL : DB_SQLITE;
    // Always the fixed components subfolder; loadFolder() finds nothing if it is absent.
    m_componentsDir = QDir(projectDirectory()).filePath(QStringLiteral("components"));
    m_tree->pageOrder = ini.value(QStringLiteral("Proje/PAGE_ORDER")).toString();
    ProjectDisplayData_t &d = m_tree->displayData;
    d.bgColor = ini.value(QStringLiteral("Proje/BG_COLOR"), QStringLiteral("#FFFFFF")).toString();
    d.itemColor = ini.value(QStringLiteral("Editor/ItemColor"), QStringLiteral("#CDFF6E")).toString();
    d.width = qBound(0, ini.value(QStringLiteral("EkranSize/SizeW"), 768).toInt(), 100000);
    d.height = qBound(0, ini.value(QStringLiteral("EkranSize/SizeH"), 1024).toInt(), 100000);
    // Stored as an integer in this layout, and any nonzero value means full screen.
    d.fullScreen = ini.value(QStringLiteral("EkranSize/FullScreen"), 0).toInt() != 0;
    d.showBlockNo = ini.value(QStringLiteral("Editor/ShowBlockNo"), false).toBool();
    d.showTagNames = ini.value(QStringLiteral("Editor/ShowTagNames"), false).toBool();
    d.showBlockName = ini.value(QStringLiteral("Editor/ShowBlockName"), false).toBool();
}

void ZentriplexProject::loadPages()
{
    QStringList pages;
    // Collects every "*.sca" in the folder tree, then sorts the paths so pages always load in the
    // same order.
    QDirIterator it(projectDirectory(), {QStringLiteral("*.sca")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages.append(QDir::cleanPath(it.next()));
    std::sort(pages.begin(), pages.end());
    for (const QString &path : qAsConst(pages)) {
        QFile f(path);
        // A file that cannot be opened is handled like one that does not parse.
        ScaFileData *page = f.open(QIODevice::ReadOnly) ? ScaFileProcessor::loadFileData(f.readAll(), path) : nullptr;
        if (!page) {
            qWarning().noquote() << tr("Page %1 does not parse; left out of the project").arg(QDir::toNativeSeparators(path));
            continue;
        }
        page->sceneData.fileName = path;
        page->isSaved = true;
        for (ScadaObjectLoadData_t *object : qAsConst(page->objects)) {
            // A uid below 1 means no number yet; such objects are not registered here.
            if (object->uid < 1)
                continue;
            // A repeated number is reported but still recorded, so both objects keep it.
            if (m_blockNumbers->checkBlockNo(object->uid))
                qWarning().noquote() << tr("Page %1: block number %2 is used twice").arg(path).arg(object->uid);
            m_blockNumbers->setBlockNo(object, object->uid);
        }
        // The place is -1 when the page id is not in the stored order.
        page->sceneData.pageOrder = m_blockNumbers->pageOrder().indexOf(page->sceneData.pageID);
        m_tree->data.insert(path, page);
    }
}

void ZentriplexProject::loadTgchModel()
{
    // A new, possibly empty model is created on every call; callers deal with the previous one.
    m_tchModel = new TagChannelItemModel(this);
    if (m_tgchPath.isEmpty())
        return;
    FileDataTree *data = TgchFileProcessor::loadFileData(m_tgchPath);
    if (!data) {
        qWarning().noquote() << tr("Cannot read the channel/tag file %1").arg(QDir::toNativeSeparators(m_tgchPath));
        return;
    }
    // Channels and tags are copied into the model by value; afterwards the parsed lists and the
    // tree are freed.
    for (pKanalDef_t *ch : qAsConst(data->channels))
        m_tchModel->addChannel(*ch);
    for (pEtiketDef_t *tag : qAsConst(data->tags))
        m_tchModel->addTag(*tag);
    qDeleteAll(data->channels);
    qDeleteAll(data->tags);
    qDeleteAll(data->alarms);
    delete data;
}

void ZentriplexProject::tgchFileTouched(const QString &path)
{
    // Ignores other paths and any change after close().
    if (path != m_tgchPath || !m_open)
        return;
    // A file replaced by rename leaves the watch: take the new one up.
    if (QFileInfo::exists(path) && !m_tgchWatcher->files().contains(path))
        m_tgchWatcher->addPath(path);
    TagChannelItemModel *old = m_tchModel;
    loadTgchModel();
    emit tgchModelUpdated(m_tchModel);
    // Receivers switch to the new model in the signal; the old one goes after.
    if (old)
        old->deleteLater();
}

bool ZentriplexProject::setProjectTgchFile(const QString &path)
{
    // The path is made relative to the project and resolved again through insideFolder(), so only
    // files inside the folder are accepted. Under root "/p", "/p/data/t.tcf" is kept and
    // "/q/t.tcf" becomes empty.
    const QString inside = insideFolder(QDir(projectDirectory()).relativeFilePath(QFileInfo(path).absoluteFilePath()));
    if (!m_open || inside.isEmpty())
        return false;
    // The ini is written first; if that fails, the watch, the path and the model stay as they
    // were.
    if (!writeIni(m_plant ? QStringLiteral("EtiketDosyasi/EtiketFile") : QStringLiteral("ChTagFile"),
                  QDir(projectDirectory()).relativeFilePath(inside)))
        return false;
    // The watch moves from the old file to the new one, and the new file is watched only if it
    // exists.
    if (!m_tgchPath.isEmpty())
        m_tgchWatcher->removePath(m_tgchPath);
    m_tgchPath = inside;
    m_tree->projectChTagFileName = inside;
    if (QFileInfo::exists(inside))
        m_tgchWatcher->addPath(inside);
    emit tgchFileChanged(inside);
    TagChannelItemModel *old = m_tchModel;
    loadTgchModel();
    emit tgchModelUpdated(m_tchModel);
    if (old)
        old->deleteLater();
    return true;
}

void ZentriplexProject::openDatabase(const QString &name, const QString &host, int port, const QString &user)
{
    // An empty name means no database is configured.
    if (name.isEmpty())
        return;
    LoginData login;
    login.dbType = m_dbType;
    if (m_dbType == DB_SQLITE) {
        // An SQLite name resolves inside the project folder; a name outside it is dropped after
        // insideFolder()'s warning.
        login.dbName = insideFolder(name);
        if (login.dbName.isEmpty())
            return;
    } else {
        login.dbName = name;
        login.serverAdr = host;
        login.serverPort = port;
        login.dbUserName = user;
        // No password in the project file: libpq takes PGPASSWORD or ~/.pgpass.
    }
    auto *db = new ProjectDatabase(DatabaseType(m_dbType), m_name, this);
    db->setLoginInfo(login);
    // Only a connection: the editor reads the database and never upgrades it.
    if (!db->connectOnlyDataBase()) {
        ErrorPresenter::critical(tr("Project database"),
                                 tr("Cannot connect to the project database %1: %2").arg(name, db->lastError()));
        // On failure the new object is deleted and m_database is left untouched.
        delete db;
        return;
    }
    m_database = db;
}

void ZentriplexProject::close()
{
    // Runs at most once per open project; the destructor's call after an explicit close() returns
    // here.
    if (!m_open)
        return;
    m_open = false;
    // Emitted before anything is freed.
    emit projectKilled();
    m_undoStack->clear();
    // Removes every watch so no reload fires for a closed project.
    m_tgchWatcher->removePaths(m_tgchWatcher->files());
    delete m_database;
    m_database = nullptr;
    delete m_tchModel;
    m_tchModel = nullptr;
    m_components->clear();
    // The project read these records, so it frees them, every kind with its
    // placement record (erase() frees component objects alone): the pages'
    // editors dropped their items on projectKilled().
    for (ScaFileData *page : qAsConst(m_tree->data)) {
        if (page)
            page->freeItems();
    }
    m_tree->selfDestruct();
    m_openedFiles.clear();
    m_openedEditors.clear();
    emit fileListChanged();
}

QString ZentriplexProject::displayName() const
{
    return m_name.isEmpty() ? Project::displayName() : m_name;
}

QString ZentriplexProject::projectFilePath() const
{
    // Names whichever ini open() chose; empty while no directory is set.
    return projectDirectory().isEmpty() ? QString() : QDir(projectDirectory()).filePath(m_plant ? plantIniName : iniName);
}

QStringList ZentriplexProject::files() const
{
    // The keys are the cleaned absolute page paths, sorted here for a stable list.
    QStringList names = m_tree->data.keys();
    std::sort(names.begin(), names.end());
    return names;
}

ScaFileData *ZentriplexProject::dataOfFilename(const QString &fileName) const
{
    if (fileName.isEmpty())
        return nullptr;
    // The name is normalized the way loadPages() and addPage() key the tree, so relative or
    // uncleaned names still find the page.
    return m_tree->getFiledataWithName(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
}

void ZentriplexProject::syncScaFileData()
{
    // Only counts the call and marks pages saved; nothing is written to disk.
    ++m_syncCount;
    for (ScaFileData *page : qAsConst(m_tree->data))
        page->isSaved = true;
}

ProjectDisplayData_t ZentriplexProject::displayData() const
{
    return m_tree->displayData;
}

bool ZentriplexProject::writeIni(const QString &key, const QVariant &value)
{
    // QSettings replaces the file through a temporary file and a rename.
    QSettings ini(projectFilePath(), QSettings::IniFormat);
    ini.setValue(key, value);
    // sync() writes now so that status() reports the result of this write.
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        qWarning().noquote() << tr("Cannot write %1").arg(QDir::toNativeSeparators(projectFilePath()));
        return false;
    }
    return true;
}

bool ZentriplexProject::updatePageOrderInProFile()
{
    if (!m_open)
        return false;
    // Brings the manager's list in line with the tree's text before that text is written.
    m_blockNumbers->setPageOrderStr(m_tree->pageOrder);
    if (!writeIni(m_plant ? QStringLiteral("Proje/PAGE_ORDER") : QStringLiteral("PageOrder"), m_tree->pageOrder))
        return false;
    // Stations take the order from the archive's copy of the ini.
    if (m_plant && !writeStationArchive())
        return false;
    emit pageOrderWritten(m_tree->pageOrder);
    return true;
}

void ZentriplexProject::pageOrderChanged(const QString &orderText)
{
    // Runs on the manager's signal: stores the new text and recomputes every page's place, with -1
    // for pages not in the order.
    m_tree->pageOrder = orderText;
    const QList<int> order = m_blockNumbers->pageOrder();
    for (ScaFileData *page : qAsConst(m_tree->data))
        page->sceneData.pageOrder = order.indexOf(page->sceneData.pageID);
}

bool ZentriplexProject::setDisplayData(const ProjectDisplayData_t &d)
{
    if (!m_open)
        return false;
    // Each layout writes its own keys. The tree and listeners are updated only after the ini
    // synced without error.
    QSettings ini(projectFilePath(), QSettings::IniFormat);
    if (m_plant) {
        ini.setValue(QStringLiteral("Proje/BG_COLOR"), d.bgColor);
        ini.setValue(QStringLiteral("EkranSize/SizeW"), d.width);
        ini.setValue(QStringLiteral("EkranSize/SizeH"), d.height);
        ini.setValue(QStringLiteral("EkranSize/FullScreen"), d.fullScreen ? 1 : 0);
        // The editor's own options, in a group the server and stations skip.
        ini.setValue(QStringLiteral("Editor/ItemColor"), d.itemColor);
        ini.setValue(QStringLiteral("Editor/ShowBlockNo"), d.showBlockNo);
        ini.setValue(QStringLiteral("Editor/ShowTagNames"), d.showTagNames);
        ini.setValue(QStringLiteral("Editor/ShowBlockName"), d.showBlockName);
    } else {
        ini.setValue(QStringLiteral("BgColor"), d.bgColor);
        ini.setValue(QStringLiteral("ItemColor"), d.itemColor);
        ini.setValue(QStringLiteral("Width"), d.width);
        ini.setValue(QStringLiteral("Height"), d.height);
        ini.setValue(QStringLiteral("FullScreen"), d.fullScreen);
        ini.setValue(QStringLiteral("ShowBlockNo"), d.showBlockNo);
        ini.setValue(QStringLiteral("ShowTagNames"), d.showTagNames);
        ini.setValue(QStringLiteral("ShowBlockName"), d.showBlockName);
    }
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return false;
    m_tree->displayData = d;
    emit optionsUpdated();
    return true;
}

void ZentriplexProject::requestSave(const QString &fileName)
{
    // Only signals; the receivers do the saving.
    emit saveFile(fileName);
}

QString ZentriplexProject::relativeName(const QString &path) const
{
    return QDir(projectDirectory()).relativeFilePath(path);
}

QString ZentriplexProject::pagesFolder() const
{
    const QDir root(projectDirectory());
    // A "pages" subfolder comes first. Failing that, a plant project uses the folder of the first
    // listed page inside the project, and otherwise the root is used.
    if (QFileInfo(root.filePath(QStringLiteral("pages"))).isDir())
        return root.filePath(QStringLiteral("pages"));
    if (m_plant) {
        QSettings ini(projectFilePath(), QSettings::IniFormat);
        const int size = ini.beginReadArray(QStringLiteral("EkranDosyasi"));
        for (int i = 0; i < size; ++i) {
            ini.setArrayIndex(i);
            const SceneLoadData_t page = PageDescriptor::read(ini.value(QStringLiteral("ScaData")).toByteArray());
            const QString path = insideFolder(page.relativePath);
            if (!path.isEmpty())
                return QFileInfo(path).absolutePath();
        }
    }
    return projectDirectory();
}

ScaFileData *ZentriplexProject::addPage(const QString &fileName)
{
    if (!m_open)
        return nullptr;
    // The same inside-the-folder test as setProjectTgchFile(); a page already in the tree is
    // returned unchanged.
    const QString path = insideFolder(relativeName(QFileInfo(fileName).absoluteFilePath()));
    if (path.isEmpty())
        return nullptr;
    if (ScaFileData *held = m_tree->getFiledataWithName(path))
        return held;
    QFile f(path);
    ScaFileData *page = f.open(QIODevice::ReadOnly) ? ScaFileProcessor::loadFileData(f.readAll(), path) : nullptr;
    f.close();
    if (!page) {
        qWarning().noquote() << tr("Page %1 does not parse; not taken into the project").arg(QDir::toNativeSeparators(path));
        return nullptr;
    }
    SceneLoadData_t &scene = page->sceneData;
    scene.fileName = path;
    scene.relativePath = relativeName(path);
    bool rewrite = false;
    bool idTaken = false;
    int freeId = 1;
    // One pass finds whether another page has this id and also the next free id, one above the
    // largest: ids 1, 2 and 5 give 6.
    for (const ScaFileData *other : qAsConst(m_tree->data)) {
        if (!other)
            continue;
        idTaken = idTaken || other->sceneData.pageID == scene.pageID;
        freeId = qMax(freeId, other->sceneData.pageID + 1);
    }
    if (scene.pageID < 1 || idTaken) {
        // A new page (or a copy whose id is taken): the project's page size
        // only for one that never had an id.
        if (scene.pageID < 1) {
            scene.pageGeometry = QSize(m_tree->displayData.width, m_tree->displayData.height);
            if (scene.pageName.isEmpty())
                scene.pageName = QFileInfo(path).completeBaseName();
        }
        // Takes the next free id, and the page file is marked to be rewritten with it.
        scene.pageID = freeId;
        rewrite = true;
    }
    for (ScadaObjectLoadData_t *object : qAsConst(page->objects)) {
        // An object without a number, or with a number in use elsewhere, gets the smallest free
        // one. With 1..3 used, an object numbered 2 becomes 4.
        if (object->uid < 1 || m_blockNumbers->checkBlockNo(object->uid)) {
            m_blockNumbers->assignBlockNo(object);
            rewrite = true;
        } else {
            m_blockNumbers->setBlockNo(object, object->uid);
        }
    }
    // Reset so that only a tab page gets a place; pages of other types stay at -1.
    scene.pageOrder = -1;
    if (scene.pageType == ScadaTab)
        m_blockNumbers->assignPageOrder(page); // the tree's order follows
    page->isSaved = true;
    // The file is rewritten only when its page id or a block number changed. A failed write is
    // logged, and the page is still taken in.
    if (rewrite && !ScaFileProcessor::saveFileData(page, path))
        qWarning().noquote() << tr("Cannot write %1").arg(QDir::toNativeSeparators(path));
    m_tree->data.insert(path, page);
    // Persists the longer order; for a plant project this also rebuilds the station archive.
    if (scene.pageType == ScadaTab)
        updatePageOrderInProFile();
    // For a plant project this adds the page's entry to the ini list and rebuilds the archive.
    if (m_plant)
        pageSaved(path);
    emit fileListChanged();
    return page;
}

namespace {
// What the station's alarm list looks a page up by.
QList<int> tagsInUse(const ScaFileData *page)
{
    // Collects the label and image tag ids of each object, skipping negative ids and repeats, then
    // sorts them: objects with (3, -1) and (1, 3) give [1, 3].
    QList<int> ids;
    for (const ScadaObjectLoadData_t *o : page->objects) {
        for (int id : {o->tagID_label, o->tagID_image})
            if (id >= 0 && !ids.contains(id))
                ids << id;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

// Finds the list entry whose descriptor names this page's relative path, or appends a new one. The
// whole array is rewritten only when the entry's descriptor or tag list differ from the page.
bool ZentriplexProject::updatePageEntry(const ScaFileData *page, bool *changed)
{
    *changed = false;
    const QString relative = relativeName(page->sceneData.fileName);
    SceneLoadData_t wanted = page->sceneData;
    wanted.relativePath = relative;
    const QByteArray descriptor = PageDescriptor::write(wanted);
    const QVariant tags = QVariant::fromValue(tagsInUse(page));

    QSettings ini(projectFilePath(), QSettings::IniFormat);
    // Each entry whole, keys the editor does not know included.
    QList<QVariantMap> entries;
    int index = -1;
    const int size = ini.beginReadArray(QStringLiteral("EkranDosyasi"));
    for (int i = 0; i < size; ++i) {
        ini.setArrayIndex(i);
        QVariantMap entry;
        for (const QString &key : ini.childKeys())
            entry.insert(key, ini.value(key));
        const SceneLoadData_t listed = PageDescriptor::read(entry.value(QStringLiteral("ScaData")).toByteArray());
        // The first match wins; later entries with the same path keep their values.
        if (index < 0 && QDir::cleanPath(listed.relativePath) == relative)
            index = i;
        entries << entry;
    }
    ini.endArray();
    if (index < 0) {
        entries << QVariantMap();
        index = entries.size() - 1;
    }
    QVariantMap &entry = entries[index];
    // When both already match nothing is written and *changed stays false.
    if (entry.value(QStringLiteral("ScaData")).toByteArray() == descriptor
        && entry.value(QStringLiteral("TagIdsInUse")).value<QList<int>>() == tagsInUse(page))
        return true;
    entry.insert(QStringLiteral("ScaData"), descriptor);
    entry.insert(QStringLiteral("TagIdsInUse"), tags);
    // All entries are written back at their indices, with every key they had.
    ini.beginWriteArray(QStringLiteral("EkranDosyasi"), entries.size());
    for (int i = 0; i < entries.size(); ++i) {
        ini.setArrayIndex(i);
        for (auto it = entries.at(i).cbegin(); it != entries.at(i).cend(); ++it)
            ini.setValue(it.key(), it.value());
    }
    ini.endArray();
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        qWarning().noquote() << tr("Cannot write %1").arg(QDir::toNativeSeparators(projectFilePath()));
        return false;
    }
    *changed = true;
    return true;
}

bool ZentriplexProject::pageSaved(const QString &fileName)
{
    // Own-layout projects keep no page list or archive, so the call just reports whether the
    // project is open.
    if (!m_open || !m_plant)
        return m_open;
    const ScaFileData *page = dataOfFilename(fileName);
    if (!page)
        return false;
    bool changed = false;
    if (!updatePageEntry(page, &changed))
        return false;
    // The version follows the pages too: stations fetch again after a save.
    return writeStationArchive();
}

// The version is computed over bytes in a fixed order. First come the sorted ini keys with their
// values, the version key left out. Then follow the station files and each page file in path
// order. Once the version is written, the archive is built from the updated ini text.
bool ZentriplexProject::writeStationArchive()
{
    if (!m_open || !m_plant)
        return false;
    const QString root = projectDirectory();
    const QString tagFile = m_tgchPath.isEmpty() ? QString() : relativeName(m_tgchPath);
    const ProjectArchive::FileList files = ProjectArchive::stationFiles(root, tagFile);
    QList<QByteArray> parts;
    {
        // Everything stations see, the version itself left out.
        QSettings ini(projectFilePath(), QSettings::IniFormat);
        QStringList keys = ini.allKeys();
        // Left out so that writing the version does not change the bytes it is computed from.
        keys.removeAll(QStringLiteral("Proje/PROJECT_VERSION"));
        std::sort(keys.begin(), keys.end());
        for (const QString &key : qAsConst(keys)) {
            parts << key.toUtf8();
            const QVariant v = ini.value(key);
            // Byte arrays go in raw, any other value as its UTF-8 text.
            parts << (v.type() == QVariant::ByteArray ? v.toByteArray() : v.toString().toUtf8());
        }
    }
    for (const auto &f : files)
        parts << f.second;
    QStringList pages = m_tree->data.keys();
    std::sort(pages.begin(), pages.end());
    for (const QString &path : qAsConst(pages)) {
        QFile f(path);
        // A page that cannot be read is skipped rather than failing the version.
        if (f.open(QIODevice::ReadOnly))
            parts << f.readAll();
    }
    if (!writeIni(QStringLiteral("Proje/PROJECT_VERSION"), ProjectArchive::version(parts)))
        return false;
    // Read back after the write, so the archive carries the new version.
    QFile ini(projectFilePath());
    if (!ini.open(QIODevice::ReadOnly))
        return false;
    if (!ProjectArchive::write(root, ini.readAll(), files)) {
        qWarning().noquote() << tr("Cannot write %1").arg(QDir::toNativeSeparators(QDir(root).filePath(QStringLiteral("project.zip"))));
        return false;
    }
    return true;
}

void ZentriplexProject::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

bool ZentriplexProject::exportProject()
{
    if (!m_open)
        return false;
    // A plant project is exported as its station archive; an own-layout project is copied into a
    // chosen folder.
    if (m_plant) {
        if (writeStationArchive())
            return true;
        ErrorPresenter::critical(tr("Export Project"),
                                 tr("Cannot write %1.").arg(QDir::toNativeSeparators(
                                     QDir(projectDirectory()).filePath(QStringLiteral("project.zip")))));
        return false;
    }
    const QString chosen = chooseFolder(tr("Export Project"));
    if (chosen.isEmpty())
        return false;
    const QString root = projectDirectory();
    const QString dest = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    // Refuses the project folder itself and anything below it, since the copy would run into its
    // own target.
    if (dest == root || dest.startsWith(root + QLatin1Char('/'))) {
        ErrorPresenter::critical(tr("Export Project"), tr("The project cannot be exported into its own folder."));
        return false;
    }
    // The copy goes into a subfolder named like the project: root "/p/plant" exported to "/x"
    // becomes "/x/plant".
    const QString target = QDir(dest).filePath(QFileInfo(root).fileName());
    // An existing target is never overwritten.
    if (QFileInfo::exists(target)) {
        ErrorPresenter::critical(tr("Export Project"),
                                 tr("%1 exists already; nothing was exported.").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    QString error;
    if (!copyFolder(root, target, &error)) {
        // The target did not exist before, so the partial copy is removed as a whole.
        QDir(target).removeRecursively();
        ErrorPresenter::critical(tr("Export Project"), error);
        return false;
    }
    return true;
}

ZentriplexProject *ZentriplexProject::importProject()
{
    const QString folder = chooseFolder(tr("Import Project"));
    ZentriplexManager *manager = ZentriplexManager::instance();
    // Nothing happens without a chosen folder or a manager.
    if (folder.isEmpty() || !manager)
        return nullptr;
    QString error;
    // An already-open project of that folder is returned as it is.
    auto *project = qobject_cast<ZentriplexProject *>(manager->openProject(folder, &error));
    if (!project)
        ErrorPresenter::critical(tr("Import Project"), error);
    return project;
}

} // namespace ProjectDeck
