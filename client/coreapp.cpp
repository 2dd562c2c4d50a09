#include "coreapp.h"

#include "comm.h"
#include "guistates.h"
#include "stationwindow.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUrl>
#include <QUuid>

namespace station {

CoreApp *CoreApp::instance(StationWindow *window)
{
    static CoreApp *core = new CoreApp(window);
    return core;
}

CoreApp::CoreApp(StationWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_connection = new Comm(this);
}

CoreApp::~CoreApp() = default;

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
    m_info.projectPath = QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/ScadaProjects/")
                                                  + safeFolderName(projectName) + QLatin1Char('/'));
}

bool CoreApp::readIniFile()
{
    const QString path = m_info.projectPath + QStringLiteral("HalvorenScada.ini");
    if (!QFile::exists(path)) {
        if (m_window)
            m_window->updateGui(GUI_TEXT, tr("Project information \n not found ! : \n %1").arg(path));
        return false;
    }
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup("Proje");
    m_info.pageOrderText = ini.value("PAGE_ORDER").toString();
    m_info.bgColor = QColor(ini.value("BG_COLOR", "#FFFFFF").toString());
    ini.endGroup();
    stringToPageOrder(m_info.pageOrderText);
    ini.beginGroup("EkranSize");
    m_info.sizeH = ini.value("SizeH", "1024").toInt();
    m_info.sizeW = ini.value("SizeW", "768").toInt();
    m_info.fullScreen = ini.value("FullScreen", 0).toInt();
    m_info.debug = ini.value("Debug", 0).toInt();
    ini.endGroup();
    ini.beginGroup("EtiketDosyasi");
    m_info.tagFilePath = m_info.projectPath + ini.value("EtiketFile").toString();
    ini.endGroup();
    return true;
}

void CoreApp::stringToPageOrder(const QString &text)
{
    m_info.pageOrder.clear();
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
    hex.remove(QLatin1Char('-')).remove(QStringLiteral("0x")).remove(QLatin1Char('}')).remove(QLatin1Char('{'));
    bool ok = false;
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

void CoreApp::displayReportData(const QByteArray &data)
{
    if (m_window)
        m_window->displayReportData(data);
}

void CoreApp::getProjectDataPart(const QByteArray &, int, int, quint16) {}
void CoreApp::getProjectData(const QByteArray &) {}
void CoreApp::getTagTrendDataPart(const QByteArray &, int, int, quint16, qint64) {}
void CoreApp::getFileDataPart(const QByteArray &, int, int, quint16, qint64) {}
void CoreApp::getComxDataPart(const QByteArray &, const QString &, int, int, quint16, qint64) {}

} // namespace station
