#ifndef STATION_PROJECTSETTINGS_H
#define STATION_PROJECTSETTINGS_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace station {

// The station's own per-user settings: server, login, last downloaded project
// version, window and page-cache state, alarm table columns, language. Read on
// first use; nothing reaches the files before writeSettings(). The password is
// never written to the settings file: with "remember" on it goes to the
// desktop's secret store, if there is one.
class ProjectSettings : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultServerPort = 560;
    static constexpr int DefaultConnectionLossInterval = 25000;
    static constexpr int DefaultKeepAliveInterval = 5000;
    static constexpr int DefaultMaxFrameLength = 64 * 1024 * 1024;
    static constexpr qint64 DefaultMaxUnpackedArchiveSize = qint64(1) << 30;
    static constexpr int DefaultMacroWalkBudget = 10000;
    static constexpr int DefaultTrendReplyTimeout = 60000;
    static constexpr int DefaultMaxReportReplySize = 128 * 1024 * 1024;

    static ProjectSettings *instance();

    void readSettings();
    void writeSettings();

    bool drawConnectFailOverlay() const { return m_drawConnectFailOverlay; }
    void setDrawConnectFailOverlay(bool value) { m_drawConnectFailOverlay = value; }
    quint64 projectVersion() const { return m_projectVersion; }
    void setProjectVersion(quint64 value) { m_projectVersion = value; }
    int serverPort() const { return m_serverPort; }
    void setServerPort(int value) { m_serverPort = value; }
    QString serverIp() const { return m_serverIp; }
    void setServerIp(const QString &value) { m_serverIp = value; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &value) { m_userName = value; }
    QString userPwd() const { return m_userPwd; }
    void setUserPwd(const QString &value) { m_userPwd = value; }
    bool rememberUser() const { return m_rememberUser; }
    void setRememberUser(bool value) { m_rememberUser = value; }
    QString locale() const { return m_locale; }
    void setLocale(const QString &value) { m_locale = value; }
    // Sets the language and writes it at once: it takes effect at the next start.
    void storeLocale(const QString &value);
    QByteArray windowGeometry() const { return m_windowGeometry; }
    void setWindowGeometry(const QByteArray &value) { m_windowGeometry = value; }
    bool showPageSelector() const { return m_showPageSelector; }
    void setShowPageSelector(bool value) { m_showPageSelector = value; }
    QList<int> cachePages() const { return m_cachePages; }
    void setCachePages(const QList<int> &value) { m_cachePages = value; }
    QList<int> hiddenPagesForAlarmMonitor() const { return m_hiddenPagesForAlarmMonitor; }
    void setHiddenPagesForAlarmMonitor(const QList<int> &value) { m_hiddenPagesForAlarmMonitor = value; }

    // Read-only settings an administrator may set in the file.
    int connectionLossInterval() const { return m_connectionLossInterval; }
    int keepAliveInterval() const { return m_keepAliveInterval; }
    int maxFrameLength() const { return m_maxFrameLength; }
    // The most bytes a downloaded project archive may unpack to.
    qint64 maxUnpackedArchiveSize() const { return m_maxUnpackedArchiveSize; }
    void setMaxUnpackedArchiveSize(qint64 value) { m_maxUnpackedArchiveSize = value; }
    // How long (ms) a live chart waits for the answer to a trend request.
    int trendReplyTimeout() const { return m_trendReplyTimeout; }
    void setTrendReplyTimeout(int value) { m_trendReplyTimeout = value; }
    // Where an outdated station is told to fetch the current one ("%1": the
    // server's version); empty when none is configured.
    QString downloadUrl() const { return m_downloadUrl; }
    // Steps one run of an object macro may take ("Pages/MacroWalkBudget").
    int macroWalkBudget() const { return m_macroWalkBudget; }
    void setMacroWalkBudget(int value) { m_macroWalkBudget = value; }
    // The most bytes a report reply may unpack to; a larger one is dropped.
    int maxReportReplySize() const { return m_maxReportReplySize; }
    // The settings file path, for loading the pinned server certificate.
    QString settingsFileName() const;

private:
    ProjectSettings();

    bool m_drawConnectFailOverlay = true;
    int m_trendReplyTimeout = DefaultTrendReplyTimeout;
    quint64 m_projectVersion = 0;
    int m_serverPort = DefaultServerPort;
    QString m_serverIp;
    QString m_userName;
    QString m_userPwd;
    bool m_rememberUser = true;
    QString m_locale;
    QByteArray m_windowGeometry;
    bool m_showPageSelector = true;
    QList<int> m_cachePages;
    QList<int> m_hiddenPagesForAlarmMonitor;
    int m_connectionLossInterval = DefaultConnectionLossInterval;
    int m_keepAliveInterval = DefaultKeepAliveInterval;
    int m_maxFrameLength = DefaultMaxFrameLength;
    qint64 m_maxUnpackedArchiveSize = DefaultMaxUnpackedArchiveSize;
    QString m_downloadUrl;
    int m_macroWalkBudget = DefaultMacroWalkBudget;
    int m_maxReportReplySize = DefaultMaxReportReplySize;
};

} // namespace station

#endif
