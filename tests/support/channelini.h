#ifndef SCADA_CHANNELINI_H
#define SCADA_CHANNELINI_H

#include <QList>
#include <QString>

namespace testsupport {

// One tag of a channel ini, with the values the server writes for it.
struct ChannelIniTag
{
    int id = 0;
    int pollFrequency = 3;
    QString deviceAddress = QStringLiteral("1");
    QString variableAddress = QStringLiteral("0");
    int variableSize = 2;
    int variableType = 1;
    QString macro; // the tag's macro or query text (macro, SNMP and database channels)
};

// A channel as the server writes it into the driver ini file.
struct ChannelIni
{
    QString name = QStringLiteral("Channel0");
    QString serverIp = QStringLiteral("127.0.0.1");
    int serverPort = 502;
    int responseTimeout = 1000;
    int frameTimeout = 0;
    int protocolType = 0;
    QList<ChannelIniTag> tags;
};

// Writes the file through QSettings in ini format, keys and order as the
// server's writer: group "Kanal", then "PollItem" emptied and one child group
// per tag numbered from 1. Returns false when the file could not be written.
bool writeChannelIni(const QString &path, const ChannelIni &channel);

} // namespace testsupport

#endif
