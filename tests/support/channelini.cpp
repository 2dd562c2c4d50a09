/*
 * Writes one channel and its tags into an ini file through QSettings. The channel group gets the
 * ChannelIni fields plus fixed serial and socket values. The poll-item group is then emptied and
 * refilled with one numbered child group per tag, and the protocol type decides which extra text
 * key each tag gets.
 */
#include "channelini.h"

#include "sharedmemorylayout.h"

#include <QSettings>

namespace testsupport {

bool writeChannelIni(const QString &path, const ChannelIni &channel)
{
    using namespace DriverIni;
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QString::fromLatin1(GroupKanal));
    s.setValue(QString::fromLatin1(Name), channel.name);
    s.setValue(QString::fromLatin1(Baudrate), 9600u);
    s.setValue(QString::fromLatin1(Comport), 0u);
    s.setValue(QString::fromLatin1(ConnectionTimeout), 1000u);
    s.setValue(QString::fromLatin1(Databit), 8u);
    s.setValue(QString::fromLatin1(FilterIP), QString());
    s.setValue(QString::fromLatin1(FrameTimeout), uint(channel.frameTimeout));
    s.setValue(QString::fromLatin1(ListenPORT), 0u);
    s.setValue(QString::fromLatin1(MediaType), 0);
    s.setValue(QString::fromLatin1(Paritybit), 0);
    s.setValue(QString::fromLatin1(ResponseTimeout), uint(channel.responseTimeout));
    s.setValue(QString::fromLatin1(ServerIP), channel.serverIp);
    s.setValue(QString::fromLatin1(ServerPORT), uint(channel.serverPort));
    s.setValue(QString::fromLatin1(SocketType), 3);
    s.setValue(QString::fromLatin1(Stopbit), 1);
    s.setValue(QString::fromLatin1(ProtokolType), channel.protocolType);
    s.endGroup();

    const bool macro = channel.protocolType == 12 || channel.protocolType == 14; // macro, SNMP
    const bool sql = channel.protocolType == 13;
    s.beginGroup(QString::fromLatin1(GroupPollItem));
    // An empty key removes everything in the current group, so tags from an earlier write do not
    // linger: writing 2 tags over a file that held 5 would otherwise leave groups 3 to 5 behind.
    s.remove(QString());
    int number = 0;
    for (const ChannelIniTag &tag : channel.tags) {
        // Pre-increment makes numbering start at 1, so the first tag lands in group "1" and the
        // second in "2".
        s.beginGroup(QString::number(++number));
        s.setValue(QString::fromLatin1(EtiketId), tag.id);
        s.setValue(QString::fromLatin1(PollFrequency), tag.pollFrequency);
        s.setValue(QString::fromLatin1(DeviceAddress), tag.deviceAddress);
        s.setValue(QString::fromLatin1(VariableAddress), tag.variableAddress);
        s.setValue(QString::fromLatin1(VariableSize), tag.variableSize);
        s.setValue(QString::fromLatin1(VariableType), tag.variableType);
        s.setValue(QString::fromLatin1(KanalName), channel.name);
        s.setValue(QString::fromLatin1(TagType), 0);
        // Macro and SNMP channels store tag.macro under EtiketMacro, and type 13 stores the same
        // text under EtiketSql. Every other protocol writes neither key.
        if (macro)
            s.setValue(QString::fromLatin1(EtiketMacro), tag.macro);
        else if (sql)
            s.setValue(QString::fromLatin1(EtiketSql), tag.macro);
        s.endGroup();
    }
    s.endGroup();
    // Flushes to the file first, because a failed write only shows in status() after sync.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace testsupport
