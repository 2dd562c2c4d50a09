#include "zentriplexproject.h"

#include "componentloader.h"
#include "errorpresenter.h"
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
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    if (!QDir().mkpath(to)) {
        *error = QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(to));
        return false;
    }
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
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

ZentriplexProject::ZentriplexProject(QObject *parent)
    : ProjectExplorer::Project(parent)
    , m_tree(new ProjectDataTree)
    , m_undoStack(new QUndoStack(this))
    , m_components(new ComponentLoader(this))
    , m_blockNumbers(new UniqueIDManager(this))
    , m_tgchWatcher(new QFileSystemWatcher(this))
{
    qRegisterMetaType<TagChannelItemModel *>("TagChannelItemModel*");
    connect(m_tgchWatcher, &QFileSystemWatcher::fileChanged, this, &ZentriplexProject::tgchFileTouched);
    connect(m_blockNumbers, &UniqueIDManager::pageOrderChanged, this, &ZentriplexProject::pageOrderChanged);
}

ZentriplexProject::~ZentriplexProject()
{
    close();
    delete m_tree;
}

QString ZentriplexProject::insideFolder(const QString &relative) const
{
    if (relative.trimmed().isEmpty())
        return QString();
    const QString root = projectDirectory();
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(relative.trimmed()));
    if (!path.startsWith(root + QLatin1Char('/'))) {
        qWarning().noquote() << QStringLiteral("project.ini: \"%1\" lies outside the project folder; ignored").arg(relative);
        return QString();
    }
    return path;
}

bool ZentriplexProject::open(const QString &folder, QString *errorString)
{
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
    const QString iniPath = QDir(dir.absoluteFilePath()).filePath(iniName);
    if (!QFileInfo(iniPath).isFile())
        return fail(tr("%1 holds no project.ini").arg(QDir::toNativeSeparators(dir.absoluteFilePath())));
    QFile probe(iniPath);
    if (!probe.open(QIODevice::ReadOnly))
        return fail(tr("Cannot read %1: %2").arg(QDir::toNativeSeparators(iniPath), probe.errorString()));
    probe.close();
    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return fail(tr("%1 does not read as an ini file").arg(QDir::toNativeSeparators(iniPath)));

    setProjectDirectory(dir.absoluteFilePath());
    m_name = ini.value(QStringLiteral("Name")).toString();
    if (m_name.isEmpty())
        m_name = dir.fileName();
    m_tgchPath = insideFolder(ini.value(QStringLiteral("ChTagFile")).toString());
    m_dbType = readDbType(ini);

    m_tree->projectName = m_name;
    m_tree->projectChTagFileName = m_tgchPath;
    m_tree->pageOrder = ini.value(QStringLiteral("PageOrder")).toString();
    ProjectDisplayData_t &d = m_tree->displayData;
    d.bgColor = ini.value(QStringLiteral("BgColor"), QStringLiteral("#ffffff")).toString();
    d.itemColor = ini.value(QStringLiteral("ItemColor"), QStringLiteral("#CDFF6E")).toString();
    d.width = qBound(0, ini.value(QStringLiteral("Width"), 1700).toInt(), 100000);
    d.height = qBound(0, ini.value(QStringLiteral("Height"), 1200).toInt(), 100000);
    d.fullScreen = ini.value(QStringLiteral("FullScreen"), false).toBool();
    d.showBlockNo = ini.value(QStringLiteral("ShowBlockNo"), false).toBool();
    d.showTagNames = ini.value(QStringLiteral("ShowTagNames"), false).toBool();
    d.showBlockName = ini.value(QStringLiteral("ShowBlockName"), false).toBool();
    m_blockNumbers->setPageOrderStr(m_tree->pageOrder);

    loadPages();
    m_tree->isInit = true;
    loadTgchModel();
    if (!m_tgchPath.isEmpty() && QFileInfo::exists(m_tgchPath))
        m_tgchWatcher->addPath(m_tgchPath);
    const QString components = insideFolder(ini.value(QStringLiteral("ComponentsDir")).toString());
    if (!components.isEmpty())
        m_components->loadFolder(components);
    m_open = true;
    openDatabase(ini.value(QStringLiteral("DbName")).toString().trimmed(), ini.value(QStringLiteral("DbHost")).toString(),
                 ini.value(QStringLiteral("DbPort"), 5432).toInt(), ini.value(QStringLiteral("DbUser")).toString());
    emit fileListChanged();
    return true;
}

void ZentriplexProject::loadPages()
{
    QStringList pages;
    QDirIterator it(projectDirectory(), {QStringLiteral("*.sca")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages.append(QDir::cleanPath(it.next()));
    std::sort(pages.begin(), pages.end());
    for (const QString &path : qAsConst(pages)) {
        QFile f(path);
        ScaFileData *page = f.open(QIODevice::ReadOnly) ? ScaFileProcessor::loadFileData(f.readAll(), path) : nullptr;
        if (!page) {
            qWarning().noquote() << tr("Page %1 does not parse; left out of the project").arg(QDir::toNativeSeparators(path));
            continue;
        }
        page->sceneData.fileName = path;
        page->isSaved = true;
        for (ScadaObjectLoadData_t *object : qAsConst(page->objects)) {
            if (object->uid < 1)
                continue;
            if (m_blockNumbers->checkBlockNo(object->uid))
                qWarning().noquote() << tr("Page %1: block number %2 is used twice").arg(path).arg(object->uid);
            m_blockNumbers->setBlockNo(object, object->uid);
        }
        page->sceneData.pageOrder = m_blockNumbers->pageOrder().indexOf(page->sceneData.pageID);
        m_tree->data.insert(path, page);
    }
}

void ZentriplexProject::loadTgchModel()
{
    m_tchModel = new TagChannelItemModel(this);
    if (m_tgchPath.isEmpty())
        return;
    FileDataTree *data = TgchFileProcessor::loadFileData(m_tgchPath);
    if (!data) {
        qWarning().noquote() << tr("Cannot read the channel/tag file %1").arg(QDir::toNativeSeparators(m_tgchPath));
        return;
    }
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
    const QString inside = insideFolder(QDir(projectDirectory()).relativeFilePath(QFileInfo(path).absoluteFilePath()));
    if (!m_open || inside.isEmpty())
        return false;
    if (!writeIni(QStringLiteral("ChTagFile"), QDir(projectDirectory()).relativeFilePath(inside)))
        return false;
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
    if (name.isEmpty())
        return;
    LoginData login;
    login.dbType = m_dbType;
    if (m_dbType == DB_SQLITE) {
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
        delete db;
        return;
    }
    m_database = db;
}

void ZentriplexProject::close()
{
    if (!m_open)
        return;
    m_open = false;
    emit projectKilled();
    m_undoStack->clear();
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
    return projectDirectory().isEmpty() ? QString() : QDir(projectDirectory()).filePath(iniName);
}

QStringList ZentriplexProject::files() const
{
    QStringList names = m_tree->data.keys();
    std::sort(names.begin(), names.end());
    return names;
}

ScaFileData *ZentriplexProject::dataOfFilename(const QString &fileName) const
{
    if (fileName.isEmpty())
        return nullptr;
    return m_tree->getFiledataWithName(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
}

void ZentriplexProject::syncScaFileData()
{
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
    m_blockNumbers->setPageOrderStr(m_tree->pageOrder);
    if (!writeIni(QStringLiteral("PageOrder"), m_tree->pageOrder))
        return false;
    emit pageOrderWritten(m_tree->pageOrder);
    return true;
}

void ZentriplexProject::pageOrderChanged(const QString &orderText)
{
    m_tree->pageOrder = orderText;
    const QList<int> order = m_blockNumbers->pageOrder();
    for (ScaFileData *page : qAsConst(m_tree->data))
        page->sceneData.pageOrder = order.indexOf(page->sceneData.pageID);
}

bool ZentriplexProject::setDisplayData(const ProjectDisplayData_t &d)
{
    if (!m_open)
        return false;
    QSettings ini(projectFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("BgColor"), d.bgColor);
    ini.setValue(QStringLiteral("ItemColor"), d.itemColor);
    ini.setValue(QStringLiteral("Width"), d.width);
    ini.setValue(QStringLiteral("Height"), d.height);
    ini.setValue(QStringLiteral("FullScreen"), d.fullScreen);
    ini.setValue(QStringLiteral("ShowBlockNo"), d.showBlockNo);
    ini.setValue(QStringLiteral("ShowTagNames"), d.showTagNames);
    ini.setValue(QStringLiteral("ShowBlockName"), d.showBlockName);
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return false;
    m_tree->displayData = d;
    emit optionsUpdated();
    return true;
}

void ZentriplexProject::requestSave(const QString &fileName)
{
    emit saveFile(fileName);
}

void ZentriplexProject::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

bool ZentriplexProject::exportProject()
{
    if (!m_open)
        return false;
    const QString chosen = chooseFolder(tr("Export Project"));
    if (chosen.isEmpty())
        return false;
    const QString root = projectDirectory();
    const QString dest = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    if (dest == root || dest.startsWith(root + QLatin1Char('/'))) {
        ErrorPresenter::critical(tr("Export Project"), tr("The project cannot be exported into its own folder."));
        return false;
    }
    const QString target = QDir(dest).filePath(QFileInfo(root).fileName());
    if (QFileInfo::exists(target)) {
        ErrorPresenter::critical(tr("Export Project"),
                                 tr("%1 exists already; nothing was exported.").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    QString error;
    if (!copyFolder(root, target, &error)) {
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
    if (folder.isEmpty() || !manager)
        return nullptr;
    QString error;
    auto *project = qobject_cast<ZentriplexProject *>(manager->openProject(folder, &error));
    if (!project)
        ErrorPresenter::critical(tr("Import Project"), error);
    return project;
}

} // namespace ProjectDeck
