/*
 * Runs the station's life cycle as a ticked state machine in m_appState. State 0 connects and logs
 * in through Comm. State 1 waits for the project archive when the server's project version differs
 * from the stored one. State 2 loads the project into the window, 3 is running, and 4 recovers
 * after a lost connection. checkState advances the machine on each timer tick, and it is also
 * called directly when a step finishes. Comm's signals and unpackProject queue extra steps so that
 * answers act at once. Incoming transfers are assembled part by part under their request number,
 * then unpacked, saved inside the project folder or handed to the component loader.
 */
#include "coreapp.h"

#include "alarmhandler.h"
#include "comm.h"
#include "componentloader.h"
#include "foldercompressor.h"
#include "guistates.h"
#include "pagenavigator.h"
#include "projectpaths.h"
#include "projectsettings.h"
#include "stationwindow.h"
#include "tagchannelitemmodel.h"
#include "tgchfileprocessor.h"

#include <QCoreApplication>
#include <QDebug>
#include <QProgressBar>
#include <QSaveFile>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <QSettings>
#include <QUrl>
#include <QUuid>

namespace station {

CoreApp *CoreApp::instance(StationWindow *window)
{
    // Only the window given on the first call is kept; later arguments are ignored.
    static CoreApp *core = new CoreApp(window);
    return core;
}

CoreApp::CoreApp(StationWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_stateTimer.setInterval(StateInterval);
    m_projectVersion = ProjectSettings::instance()->projectVersion();
    // The connection and the alarm handler are tied to this core. The destructor unties the
    // handler only while it still points at this core.
    m_connection = new Comm(this);
    connect(&m_stateTimer, &QTimer::timeout, this, &CoreApp::checkState);
    m_archiveRetry.setSingleShot(true);
    connect(&m_archiveRetry, &QTimer::timeout, this, &CoreApp::retryProject);
    connect(m_connection, &Comm::serverConnectionLost, this, &CoreApp::onServerConnectionLost);
    // While connecting, the server's answers move the machine on at once
    // instead of a tick later (queued: never inside the connection's own
    // message handling).
    connect(m_connection, &Comm::acceptanceReceived, this, &CoreApp::onConnectionStep, Qt::QueuedConnection);
    connect(m_connection, &Comm::authenticated, this, &CoreApp::onConnectionStep, Qt::QueuedConnection);
    connect(m_connection, &Comm::handshakeEnded, this, &CoreApp::onConnectionStep, Qt::QueuedConnection);
    m_model = new TagChannelItemModel(this);
    AlarmHandler *alarms = AlarmHandler::instance();
    alarms->init(m_connection);
    alarms->setModel(m_model);
    alarms->setCoreApp(this);
}

CoreApp::~CoreApp()
{
    AlarmHandler *alarms = AlarmHandler::instance();
    if (alarms->coreApp() == this) {
        alarms->init(nullptr);
        alarms->setModel(nullptr);
        alarms->setCoreApp(nullptr);
    }
}

void CoreApp::updateGui(int state, const QString &text)
{
    if (m_window)
        m_window->updateGui(GuiStates(state), text);
}

pAlarmItem_t *CoreApp::alarmDefinition(int alarmId)
{
    for (pAlarmItem_t &a : m_alarms)
        if (a.Id == alarmId)
            return &a;
    return nullptr;
}

QString CoreApp::safeFolderName(const QString &projectName)
{
    const bool unsafe = projectName.isEmpty() || projectName == QLatin1String(".")
        || projectName == QLatin1String("..") || projectName.contains(QLatin1Char('/'))
        || projectName.contains(QLatin1Char('\\')) || projectName.contains(QChar(0));
    if (!unsafe)
        return projectName;
    // Percent-encoded, dots included, so the result is one plain folder name.
    if (projectName.isEmpty())
        return QStringLiteral("%00");
    return QString::fromLatin1(QUrl::toPercentEncoding(projectName, QByteArray(), "."));
}

void CoreApp::initPaths(const QString &projectName)
{
    // The path ends with a separator, so later code can append file names to it directly.
    m_info.projectPath = QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/ScadaProjects/")
                                                  + safeFolderName(projectName) + QLatin1Char('/'));
}

bool CoreApp::readIniFile()
{
    const QString path = m_info.projectPath + QStringLiteral("HalvorenScada.ini");
    if (!QFile::exists(path)) {
        updateGui(GUI_TEXT, tr("Project information \n not found ! : \n %1").arg(path));
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup("Proje");
    m_info.pageOrderText = ini.value("PAGE_ORDER").toString();
    m_info.bgColor = QColor(ini.value("BG_COLOR", "#FFFFFF").toString());
    // the server's own rule: anything but 1 (PostgreSQL) is SQLite
    m_info.keepsHistory = ini.value("DB_TYPE", 0).toInt() == DB_PGSQL;
    ini.endGroup();
    // The page order is parsed from the raw text after the group is read; see stringToPageOrder.
    stringToPageOrder(m_info.pageOrderText);
    ini.beginGroup("EkranSize");
    m_info.sizeH = ini.value("SizeH", "1024").toInt();
    m_info.sizeW = ini.value("SizeW", "768").toInt();
    m_info.fullScreen = ini.value("FullScreen", 0).toInt();
    m_info.debug = ini.value("Debug", 0).toInt();
    ini.endGroup();
    ini.beginGroup("EtiketDosyasi");
    // Read like every other name from the project: a path leading out of the
    // folder (or to a pipe outside it) is refused, and no tag file is read.
    const QString tagFile = ini.value("EtiketFile").toString();
    m_info.tagFilePath = tagFile.isEmpty() ? QString() : ProjectPaths::resolveInside(m_info.projectPath, tagFile);
    ini.endGroup();
    return true;
}

void CoreApp::stringToPageOrder(const QString &text)
{
    m_info.pageOrder.clear();
    // Empty parts are kept, so "1-3--7" gives page ids 1, 3, 0 and 7 with orders 0 to 3, and an
    // empty text gives one entry with page id 0.
    const QStringList pieces = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    for (int i = 0; i < pieces.size(); ++i) {
        PageOrderData entry;
        entry.order = i;
        entry.pageId = pieces.at(i).toInt(); // 0 when not a number
        m_info.pageOrder.append(entry);
    }
}

qint64 CoreApp::getRandomNumber()
{
    QString hex = QUuid::createUuid().toString();
    // Removing the braces and dashes leaves the UUID's 32 hex digits.
    hex.remove(QLatin1Char('-')).remove(QStringLiteral("0x")).remove(QLatin1Char('}')).remove(QLatin1Char('{'));
    bool ok = false;
    // Fifteen hex digits are at most 60 bits, so the value never overflows or turns negative; a
    // parse failure gives 0.
    const qint64 n = hex.mid(10, 15).toLongLong(&ok, 16);
    return ok ? n : 0;
}

bool CoreApp::debugging() const
{
    return m_window && m_window->isDebugging();
}

void CoreApp::debugWinMessage(const QStringList &lines)
{
    if (!m_window)
        return;
    m_window->appendDebugMessages(lines);
    m_window->updateDebugView();
}

void CoreApp::displayReportData(qint64 transNo, const QByteArray &data)
{
    if (m_window)
        m_window->displayReportData(transNo, data);
}

// ---- state machine ----

QPair<QString, int> CoreApp::serverAddress(const QString &address, int portSetting)
{
    const QStringList parts = address.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    if (parts.size() == 2)
        return qMakePair(parts.at(0), parts.at(1).toInt()); // 0 when not a number
    return qMakePair(address, portSetting >= 1 ? portSetting : ProjectSettings::DefaultServerPort);
}

void CoreApp::checkState()
{
    // Counts ticks within the current attempt; attemptTimedOut compares it against
    // MaxTicksPerAttempt.
    ++m_trycount;
    switch (m_appState) {
    case 0:
        connectingTick();
        break;
    case 1:
        // The flag is set by unpackProject. The server's version becomes the stored one before
        // loading starts on the next step.
        if (m_connection->prodatReceived()) {
            m_connection->setProdatReceived(false);
            m_projectVersion = quint64(m_connection->remoteProjectVersion());
            ProjectSettings::instance()->setProjectVersion(m_projectVersion);
            m_appState = 2;
        }
        break;
    case 2:
        loadingTick();
        break;
    case 3:
        // Running: the first load has finished, so a later loss is handled as a recovery.
        m_recovering = false;
        break;
    case 4:
        // Recovery drops the socket and starts connecting again. With m_recovering set, failed
        // attempts retry instead of stopping the machine.
        m_recovering = true;
        m_connection->disconnectFromHost();
        m_appState = 0;
        break;
    default:
        break;
    }
}

void CoreApp::onConnectionStep()
{
    // A late signal after the machine was stopped, for example after a refused login, does not
    // restart it.
    if (m_appState == 0 && m_stateTimer.isActive())
        checkState();
}

void CoreApp::attemptTimedOut()
{
    // The attempt is ended only after more than MaxTicksPerAttempt ticks without reaching a final
    // state.
    if (m_trycount <= MaxTicksPerAttempt)
        return;
    // A socket that never connects, or a peer that never accepts or answers
    // the login, ends the attempt alike.
    m_connection->disconnectFromHost();
    if (m_recovering) {
        // Setting m_prevState to 0, which is no State value, makes the next Disconnected tick
        // count as a change and connect again.
        m_prevState = 0;
        m_trycount = 0;
    } else {
        // Outside recovery the operator is told and the machine stops until it is started again.
        updateGui(GUI_NO_RESPONSE);
        m_stateTimer.stop();
        m_trycount = 0;
        m_prevState = 0;
    }
}

void CoreApp::connectingTick()
{
    const int state = int(m_connection->conState());
    ProjectSettings *settings = ProjectSettings::instance();
    switch (state) {
    case Comm::Disconnected:
        // The connection is opened only on entering Disconnected; further ticks in the same state
        // only check the timeout.
        if (m_prevState != state) {
            m_prevState = state;
            updateGui(GUI_CONNECTING);
            const QPair<QString, int> address = serverAddress(settings->serverIp(), settings->serverPort());
            m_connection->connectToHost(address.second, address.first);
        }
        attemptTimedOut();
        break;
    case Comm::Connected:
        if (m_prevState != state) {
            m_prevState = state;
            updateGui(GUI_SECURE_CONNECTION);
        }
        attemptTimedOut();
        break;
    case Comm::Accepted:
        if (m_prevState != state) {
            // The secure connection came up between two ticks: still say so.
            if (m_prevState == Comm::Disconnected)
                updateGui(GUI_SECURE_CONNECTION);
            m_prevState = state;
            // The login is sent once per acceptance, with the stored user name and password.
            m_connection->authRequest(settings->userName(), settings->userPwd());
        }
        attemptTimedOut();
        break;
    case Comm::Authenticated:
        if (m_prevState == state)
            break;
        m_prevState = state;
        // What an earlier session was asked for died with it; parts of it
        // that came are dropped, the new answers bring them all.
        m_slotParts.clear();
        m_connection->resendPendingFiles();
        updateGui(GUI_AUTHENTICATED);
        // The timeout count restarts, because the rest of the session is not limited by attempt
        // ticks.
        m_trycount = 0;
        QCoreApplication::processEvents();
        // With the same version, a recovery keeps the loaded project and goes straight to running;
        // a first start loads it now through a direct checkState. With a different version the
        // archive is requested, and during recovery m_versionChanged makes loadingTick unload the
        // old project first.
        if (quint64(m_connection->remoteProjectVersion()) == m_projectVersion) {
            if (m_recovering) {
                m_appState = 3;
            } else {
                m_appState = 2;
                checkState();
            }
        } else {
            if (m_recovering)
                m_versionChanged = true;
            m_connection->prodatRequest();
            m_appState = 1;
            updateGui(GUI_REQUESTING_PRODAT);
            QCoreApplication::processEvents();
        }
        break;
    case Comm::LoginRefused:
        if (m_prevState == state)
            break;
        // A refused login ends the attempt: the timer stops and only the operator can start again.
        m_prevState = state;
        m_connection->disconnectFromHost();
        updateGui(GUI_LOGIN_ERROR);
        m_stateTimer.stop();
        m_trycount = 0;
        break;
    case Comm::CertificateRefused:
        if (m_prevState != state) {
            m_prevState = state;
            updateGui(GUI_CERTIFICATE_REFUSED);
            if (!m_recovering) {
                // The operator is told at once and may log in again.
                m_connection->disconnectFromHost();
                m_stateTimer.stop();
                m_trycount = 0;
                m_prevState = 0;
                break;
            }
        }
        // While recovering: retried like a silent server, in its own time.
        attemptTimedOut();
        break;
    case Comm::Incompatible:
        // An incompatible server stops the machine at once, with no timeout wait.
        m_stateTimer.stop();
        m_trycount = 0;
        m_prevState = 0;
        updateGui(GUI_INCOMPATIBLE_API);
        break;
    default:
        break;
    }
}

void CoreApp::loadingTick()
{
    // Stopping the timer keeps processEvents below from delivering a tick that re-enters this
    // step. After success it stays stopped until onServerConnectionLost starts it again.
    m_stateTimer.stop();
    updateGui(GUI_LOADING_PROJECT);
    QCoreApplication::processEvents();
    // A recovery on an unchanged project keeps what is loaded.
    if (m_recovering && !m_versionChanged) {
        m_appState = 3;
        checkState();
        return;
    }
    if (m_versionChanged && m_window)
        m_window->unloadProject();
    m_versionChanged = false;
    const bool loaded = m_window && m_window->loadProject();
    // A freshly unpacked archive that does not load is refused with the retry delay. Clearing
    // m_downloaded makes a later failure request the archive again at once instead.
    if (!loaded && m_downloaded) {
        // Unpacked, yet not a project: refused like a damaged archive.
        m_downloaded = false;
        m_appState = 1;
        m_stateTimer.start();
        refuseProject(tr("no project in it"));
        return;
    }
    if (!loaded) {
        // Nothing loadable and nothing just downloaded, for example no local copy yet: the archive
        // is requested again right away.
        m_connection->prodatRequest();
        m_appState = 1;
        updateGui(GUI_PRODAT_REREQUESTED);
        QCoreApplication::processEvents();
        m_stateTimer.start();
        return;
    }
    // A successful load resets the retry delay to its first value.
    m_archiveRefusals = 0;
    m_downloaded = false;
    updateGui(GUI_PROJECT_READY, QStringLiteral("Temp"));
    m_appState = 3;
    checkState();
}

void CoreApp::onServerConnectionLost()
{
    if (m_appState == 1 || m_appState == 2) {
        // During a download or a load, a loss timeout is absorbed by restarting the connection
        // timer.
        m_connection->resetConTimer(); // a download or a load is under way
        return;
    }
    qDebug() << "ServerConnectionLost()";
    updateGui(GUI_CONNECTION_LOST);
    // The next tick, in state 4, disconnects and starts reconnecting as a recovery.
    m_appState = 4;
    m_stateTimer.start();
}

// ---- loading ----

bool CoreApp::load_project_information(PageNavigator *pages)
{
    // The components folder is loaded before the ini file is read, so components are loaded even
    // when the ini file is missing.
    ComponentLoader::instance()->setLoadPath(m_info.projectPath + QStringLiteral("components"));
    if (!readIniFile())
        return false;
    return pages ? pages->readPreTabInfo() : true;
}

void CoreApp::loadChTgData()
{
    if (m_info.tagFilePath.isEmpty())
        return;
    FileDataTree *tree = TgchFileProcessor::loadFileData(m_info.tagFilePath);
    if (!tree)
        return;
    QProgressBar *bar = m_window ? m_window->progressBar() : nullptr;
    // One progress bar is reused for channels, tags and alarms. It is updated on every 10th
    // channel and on every 100th tag or alarm.
    auto startBar = [bar](int count) {
        if (bar) {
            bar->setRange(0, count);
            bar->show();
        }
    };
    auto step = [bar](int i, int every) {
        if (bar && i % every == 0)
            bar->setValue(i);
    };
    m_channels.clear();
    startBar(tree->channels.size());
    for (int i = 0; i < tree->channels.size(); ++i) {
        step(i, 10);
        // Items are copied. The tree and all its items are deleted at the end of this method.
        m_channels.append(*tree->channels.at(i));
        if (m_model)
            m_model->addChannel(*tree->channels.at(i));
    }
    m_tags.clear();
    startBar(tree->tags.size());
    for (int i = 0; i < tree->tags.size(); ++i) {
        step(i, 100);
        m_tags.append(*tree->tags.at(i));
        if (m_model)
            m_model->addTag(*tree->tags.at(i));
    }
    m_alarms.clear();
    startBar(tree->alarms.size());
    for (int i = 0; i < tree->alarms.size(); ++i) {
        step(i, 100);
        m_alarms.append(*tree->alarms.at(i));
        if (m_model)
            m_model->addAlarm(*tree->alarms.at(i), false);
    }
    qDeleteAll(tree->channels);
    qDeleteAll(tree->tags);
    qDeleteAll(tree->alarms);
    delete tree;
}

// ---- transfers ----

void CoreApp::getProjectDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum)
{
    // Project parts go through their own assembler, with 0 as the transfer number.
    const auto result = m_projectParts.addPart(partNo, totalParts, checksum, 0, ProdatResponse, QString(), data);
    // On a checksum failure the partial archive is discarded and refuseProject schedules the next
    // request.
    if (result == kavo::mRti::user::FileTransferAssembler::Rejected) {
        // Nothing is unpacked: the folder keeps the old project; ask again.
        qWarning() << "Project archive failed its checksum";
        m_projectParts.reset();
        refuseProject(FolderCompressor::failureText(FolderCompressor::Damaged));
        return;
    }
    // A complete archive reports totalParts; otherwise the count of parts received so far is
    // reported, as "received-total".
    const int received = result == kavo::mRti::user::FileTransferAssembler::Complete ? totalParts
                                                                                       : m_projectParts.receivedParts();
    updateGui(GUI_PROGRESS, QStringLiteral("%1-%2").arg(received).arg(totalParts));
    if (result != kavo::mRti::user::FileTransferAssembler::Complete)
        return;
    const QByteArray archive = m_projectParts.content();
    m_projectParts.reset();
    unpackProject(archive);
}

void CoreApp::getProjectData(const QByteArray &archive)
{
    unpackProject(archive);
}

void CoreApp::unpackProject(const QByteArray &archive)
{
    // The raw archive is kept in m_archive whether or not unpacking succeeds.
    m_archive = archive;
    const QString root = QDir::homePath() + QStringLiteral("/ScadaProjects");
    QDir().mkpath(root);
    // Only ever a folder strictly inside the projects folder is wiped.
    if (!ProjectPaths::isStrictChildOf(m_info.projectPath, root)) {
        qWarning() << "Project folder refused:" << m_info.projectPath;
        return;
    }
    // Unpacked beside the project: a refused archive leaves the last good
    // project as it was.
    const QString target = QDir::cleanPath(m_info.projectPath);
    // The archive is unpacked into a sibling folder named after the project with ".incoming"
    // added. Leftovers from an earlier attempt are removed first.
    const QString incoming = target + QStringLiteral(".incoming");
    QDir(incoming).removeRecursively();
    FolderCompressor unpacker;
    unpacker.setMaxUnpackedSize(ProjectSettings::instance()->maxUnpackedArchiveSize());
    if (!unpacker.decompressBinary(archive, incoming)) {
        QDir(incoming).removeRecursively();
        refuseProject(FolderCompressor::failureText(unpacker.failure()));
        return;
    }
    // The old folder is removed only after the archive has unpacked fully; then the new folder is
    // renamed into its place.
    QDir folder(target);
    if (folder.exists())
        folder.removeRecursively();
    if (!QDir().rename(incoming, target)) {
        qWarning() << "Cannot move the unpacked project into" << target;
        QDir(incoming).removeRecursively();
        refuseProject(FolderCompressor::failureText(FolderCompressor::NotWritten));
        return;
    }
    // m_downloaded tells loadingTick that a failed load means a bad archive rather than a missing
    // project.
    m_downloaded = true;
    // This flag is what state 1 waits for in checkState.
    m_connection->setProdatReceived(true);
    // The state machine takes the download up at once, not ticks later
    // (queued: never inside the connection's own message handling).
    QMetaObject::invokeMethod(this, &CoreApp::onProjectDataStep, Qt::QueuedConnection);
}

void CoreApp::refuseProject(const QString &reason)
{
    const qint64 longest = qint64(m_archiveRetryFirstMs) * 60;
    // The delay doubles with each refusal and is capped at 60 times the first delay. With a first
    // delay of 5000 ms the delays are 5, 10, 20, 40, 80 and 160 s, then 300 s from then on. The
    // shift is limited to 10 so it cannot overflow.
    const qint64 delay = qMin(longest, qint64(m_archiveRetryFirstMs) << qMin(m_archiveRefusals, 10));
    ++m_archiveRefusals;
    // Rounded up for the message, so 1500 ms shows as 2 s.
    const qint64 seconds = (delay + 999) / 1000;
    qWarning().noquote() << "Project archive from the server refused:" << reason << "- asking again in" << seconds
                         << "s";
    m_archiveRetry.start(int(delay));
    updateGui(GUI_PROJECT_REFUSED,
              tr("The project from the server was refused: %1. Trying again in %2 s.").arg(reason).arg(seconds));
}

void CoreApp::retryProject()
{
    // Only while still waiting for this download; a new login asks anew.
    if (m_appState != 1)
        return;
    m_connection->prodatRequest();
    updateGui(GUI_PRODAT_REREQUESTED);
}

void CoreApp::onProjectDataStep()
{
    if (m_appState != 1 || !m_stateTimer.isActive())
        return;
    // The first call consumes the download flag and moves to state 2. The second call loads the
    // project without waiting for a tick.
    checkState();
    if (m_appState == 2)
        checkState();
}

bool CoreApp::joinSlotPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum, qint64 transNo,
                           FileResponseType type, const QString &fileName, QByteArray *content)
{
    // operator[] creates a fresh assembler for a new transfer number.
    auto &assembler = m_slotParts[transNo];
    const auto result = assembler.addPart(partNo, totalParts, checksum, quint64(transNo), type, fileName, data);
    if (result == kavo::mRti::user::FileTransferAssembler::Pending)
        return false;
    if (result == kavo::mRti::user::FileTransferAssembler::Complete)
        *content = assembler.content();
    // A complete or rejected transfer is forgotten, so parts that arrive again start a new
    // assembly.
    m_slotParts.remove(transNo);
    return result == kavo::mRti::user::FileTransferAssembler::Complete;
}

template <class Slot>
Slot *CoreApp::completedSlot(QList<Slot> &slotList, const QByteArray &data, int partNo, int totalParts,
                             quint16 checksum, qint64 transNo, FileResponseType type, const QString &fileName)
{
    if (data.isEmpty())
        return nullptr;
    // Parts for numbers with no waiting slot are dropped before any assembler is created, so
    // unrequested data does not pile up.
    auto slot = std::find_if(slotList.begin(), slotList.end(), [&](const Slot &s) { return s.transNo == transNo; });
    if (slot == slotList.end())
        return nullptr; // nobody asked under this number
    QByteArray content;
    if (!joinSlotPart(data, partNo, totalParts, checksum, transNo, type, fileName, &content))
        return nullptr;
    slot->data = content;
    slot->totalParts = totalParts;
    slot->checksum = checksum;
    slot->count = 0;
    // The requester sees complete set. The returned pointer is valid only until the list changes.
    slot->complete = true;
    return &*slot;
}

void CoreApp::getTagTrendDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum,
                                  qint64 transNo)
{
    // The requester collects the completed slot itself.
    completedSlot(m_connection->trendSlots, data, partNo, totalParts, checksum, transNo, TagTrendResponse, QString());
}

void CoreApp::getFileDataPart(const QByteArray &data, int partNo, int totalParts, quint16 checksum, qint64 transNo)
{
    FileReceiveSlot *slot = completedSlot(m_connection->fileSlots, data, partNo, totalParts, checksum, transNo,
                                          FileDataResponse, QString());
    if (!slot)
        return;
    // A file that cannot be saved is dropped so that its slot and command do not wait forever.
    if (!saveFile(slot->fileName, slot->data)) {
        dropFileSlot(transNo);
        return;
    }
    emit fileReady(transNo);
}

void CoreApp::getComxDataPart(const QByteArray &data, const QString &fileName, int partNo, int totalParts,
                              quint16 checksum, qint64 transNo)
{
    FileReceiveSlot *slot = completedSlot(m_connection->fileSlots, data, partNo, totalParts, checksum, transNo,
                                          ComxResponse, fileName);
    if (!slot)
        return;
    // The component is saved into the components folder and then loaded by its bare name;
    // loadNewComponent refuses names that contain separators.
    if (!saveFile(QStringLiteral("components/") + fileName, slot->data)) {
        dropFileSlot(transNo);
        return;
    }
    ComponentLoader::instance()->loadNewComponent(fileName);
    emit fileReady(transNo);
}

void CoreApp::dropFileSlot(qint64 transNo)
{
    // Without fileReady the requester would otherwise wait on a slot that can
    // never be served; it asks again when its page is chosen again.
    qWarning() << "Received file not saved; request" << transNo << "dropped";
    QList<FileReceiveSlot> &slotList = m_connection->fileSlots;
    // Removal runs backwards so that the indices still to be checked stay valid.
    for (int i = slotList.size() - 1; i >= 0; --i)
        if (slotList.at(i).transNo == transNo)
            slotList.removeAt(i);
    // commands() returns a copy, so removing items from the queue does not disturb this loop.
    for (CommandQueueItem *item : m_connection->commands()) {
        if (item->transNo == transNo) {
            m_connection->removeCommand(item);
            delete item;
        }
    }
}

bool CoreApp::saveFile(const QString &fileName, const QByteArray &data)
{
    const QString path = ProjectPaths::resolveInside(m_info.projectPath, fileName);
    if (path.isEmpty())
        return false;
    // Parent folders are created for names such as "components/x.comx". QSaveFile writes the data
    // to a temporary file, and commit moves it into place.
    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Cannot write" << path << file.errorString();
        return false;
    }
    file.write(data);
    if (!file.commit()) {
        qWarning() << "Cannot write" << path << file.errorString();
        return false;
    }
    return true;
}

} // namespace station
