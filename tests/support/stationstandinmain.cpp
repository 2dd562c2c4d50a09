// An operator station as far as the messaging goes: connects to a server over
// TLS with the library's own station connection and sends requests on
// command, printing what the server sends back.
//
// Started as: stationstandin <port> [host]
// Prints, as things happen:
//   "ACCEPTED fed=<id> api=<n> server=<n> project=<name>"
//   "CLOCK"                                  a clock update came back
//   "TAGSTATE sender=<s> node=<n> malformed=<0|1> count=<n> records=<r;r;...>"
//       each record "id,type,rxcount,readtime,<value hex>", numbers unsigned
//   "AUTH ok=<0|1> rights=<n> rights2=<n> roles=<n> version=<n> display=<colours,timeout,icons,texts>"
//   "ACTIVEALARMS level=<n> ids=<alarm id,...>"
//   "REGISTEREDALARMS ids=<alarm id,...>"
//   "FILEPART type=<t> part=<n>/<total> trans=<n> crc=<c> name=<name> size=<n> sha1=<hex>"
//       a file transfer part, its data uncompressed; trend parts (type 0)
//       add " data=<hex>"
//   "REPORT trans=<n> data=<hex>"            a report answer, its bytes as sent
//   "DBQ trans=<n> value=<v>"                a database value answer
//   "MSG <id>"                               any other message
//   "DISCONNECTED"
// Commands, one per line on stdin:
//   tags <id,id,...>         a tag request
//   tagrange <first> <count> a tag request for first, first+1, ...
//   write <id> <hex>         a tag write with those value bytes
//   clock                    a clock update
//   reporterauth             a reporter login request
//   login <user> <digest>    a user login (the password's SHA-1 in hex)
//   signin <user> <password> a user login as the station sends it: the digest
//                            of the password, which is never printed
//   alarms                   a request for the defined alarms
//   ack <alarm id> <text>    an alarm acknowledgement
//   raw <hex>                bytes straight onto the connection (damaged frames)
//   prodat                   a project archive request
//   file <trans> <name>      a file request (the name is the rest of the line)
//   trend <trans> <json>     a trend request, the query as JSON (rest of the line)
//   report <trans> <json>    a report request, the same way
//   dbq <trans> <type> <unit> <factor> <tag>   a database value request
//   quit
// Commands that come before the server accepted the connection wait for it:
// the connection drops what is sent before it stands.
#include "amb/ambassador.h"
#include "amb/ambassadorprivate.h"
#include "net/iambassadorerrorlistener.h"
#include "net/iconnectionlistener.h"
#include "net/imessagelistener.h"
#include "orvikaapi.h"
#include "user/acknowledgealarmmessage.h"
#include "user/activealarmsmessage.h"
#include "user/clockupdatemessage.h"
#include "user/connectionacceptedmessage.h"
#include "user/datawriterequestmessage.h"
#include "user/dbqtextrequestmessage.h"
#include "user/dbqtextresponsemessage.h"
#include "user/reportrequestmessage.h"
#include "user/reportresponsemessage.h"
#include "user/tagtrendrequestmessage.h"
#include "user/filerequestmessage.h"
#include "user/filetransfermessage.h"
#include "user/prodatrequestmessage.h"
#include "user/msgid.h"
#include "user/registeredalarmsmessage.h"
#include "user/registeredalarmsrequestmessage.h"
#include "user/reporterauthrequestmessage.h"
#include "user/tagrequestmessage.h"
#include "user/tagstatemessage.h"
#include "user/userauthacceptmessage.h"
#include "user/userauthrequestmessage.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <utility>
#include <unistd.h>

using namespace kavo::mRti;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class Station : public net::IConnectionListener, public net::IMessageListener, public net::IAmbassadorErrorListener
{
public:
    amb::Ambassador *amb = nullptr;
    bool isAccepted = false;
    QList<QStringList> held; // commands given before the server accepted us

    void onFederateConnected() override {}
    void onFederateAccepted() override {}
    void onFederateDisconnected() override { say(QStringLiteral("DISCONNECTED")); }
    void onMessageWritten(const msg::Message &) override {}
    void onMessageDataSent(int) override {}
    void onAmbassadorError(QAbstractSocket::SocketError) override {}

    void onMessageReceived(msg::Message &message) override
    {
        switch (message.getMsgId()) {
        case user::CONNECTION_ACCEPTED_MESSAGE: {
            const user::ConnectionAcceptedMessage accepted(message);
            say(QStringLiteral("ACCEPTED fed=%1 api=%2 server=%3 project=%4")
                    .arg(accepted.getFedId())
                    .arg(accepted.getKavoApiVersion())
                    .arg(accepted.getServerVersion())
                    .arg(accepted.getProjectName()));
            isAccepted = true;
            for (const QStringList &cmd : std::exchange(held, {}))
                command(cmd);
            break;
        }
        case user::CLOCK_UPDATE_MESSAGE:
            say(QStringLiteral("CLOCK"));
            break;
        case user::TAG_STATE_MESSAGE: {
            const user::TagStateMessage state(message);
            QStringList records;
            for (const pEtiketItem_t &r : state.getTagData())
                records << QStringLiteral("%1,%2,%3,%4,%5")
                               .arg(r.Id)
                               .arg(r.Type)
                               .arg(r.RxCount)
                               .arg(r.ReadTime)
                               .arg(QString::fromLatin1(QByteArray(r.buffer, 8).toHex()));
            say(QStringLiteral("TAGSTATE sender=%1 node=%2 malformed=%3 count=%4 records=%5")
                    .arg(message.getSenderId())
                    .arg(message.getNodeId())
                    .arg(state.isMalformed() ? 1 : 0)
                    .arg(records.size())
                    .arg(records.join(QLatin1Char(';'))));
            break;
        }
        case user::USER_AUTHACCEPT_MESSAGE: {
            const user::UserAuthAcceptMessage a(message);
            const QStringList display{a.getClientCfaultBgColor(), a.getClientCfaultTxtColor(),
                                      a.getClientAccDenBgColor(), a.getClientAccDenTxtColor(),
                                      QString::number(a.getClientCfaultTimeout()), a.getClientReportsIcon(),
                                      a.getClientReportsText(), a.getClientWebviewIcon(), a.getClientWebviewText(),
                                      a.getClientAlarmsIcon(), a.getClientAlarmsText()};
            say(QStringLiteral("AUTH ok=%1 rights=%2 rights2=%3 roles=%4 version=%5 display=%6")
                    .arg(a.getAuthState() ? 1 : 0)
                    .arg(a.getRights())
                    .arg(a.getRights2())
                    .arg(a.getRoles())
                    .arg(a.getProjectVersion())
                    .arg(display.join(QLatin1Char(','))));
            break;
        }
        case user::ACTIVEALARMS_STATE_MESSAGE: {
            const user::ActiveAlarmsMessage a(message);
            QStringList ids;
            for (const AlarmLog &l : a.getAlarmData())
                ids << QString::number(l.alarm_id);
            say(QStringLiteral("ACTIVEALARMS level=%1 ids=%2").arg(a.getAlarmLevel()).arg(ids.join(QLatin1Char(','))));
            break;
        }
        case user::REGISTEREDALARMS_STATE_MESSAGE: {
            const user::RegisteredAlarmsMessage a(message);
            QStringList ids;
            for (const pAlarmItem_t &d : a.getAlarmData())
                ids << QString::number(d.Id);
            say(QStringLiteral("REGISTEREDALARMS ids=%1").arg(ids.join(QLatin1Char(','))));
            break;
        }
        case user::FILE_TRANSFER_MESSAGE: {
            user::FileTransferMessage part(message);
            const QByteArray data = part.getFileData();
            QString line = QStringLiteral("FILEPART type=%1 part=%2/%3 trans=%4 crc=%5 name=%6 size=%7 sha1=%8")
                               .arg(int(part.getResponseType()))
                               .arg(part.getCurrentPartNo())
                               .arg(part.getTotalPartCount())
                               .arg(part.transNumber())
                               .arg(part.getChecksum())
                               .arg(part.getFileName())
                               .arg(data.size())
                               .arg(QString::fromLatin1(
                                   QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex()));
            if (part.getResponseType() == TagTrendResponse)
                line += QStringLiteral(" data=") + QString::fromLatin1(data.toHex());
            say(line);
            break;
        }
        case user::REPORT_RESPONSE_MESSAGE: {
            const user::ReportResponseMessage report(message);
            say(QStringLiteral("REPORT trans=%1 data=%2")
                    .arg(report.transNumber())
                    .arg(QString::fromLatin1(report.getReportData().toHex())));
            break;
        }
        case user::DBQTEXT_RESPONSE_MESSAGE: {
            const user::DbqTextResponseMessage value(message);
            say(QStringLiteral("DBQ trans=%1 value=%2").arg(value.getTransNumber()).arg(value.getResponseData()));
            break;
        }
        default:
            say(QStringLiteral("MSG %1").arg(message.getMsgId()));
            break;
        }
    }

    void command(const QStringList &cmd)
    {
        const QString verb = cmd.value(0);
        if (!isAccepted && verb != QLatin1String("quit") && verb != QLatin1String("raw")) {
            held << cmd;
            return;
        }
        if (verb == QLatin1String("tags") || verb == QLatin1String("tagrange")) {
            QList<int> ids;
            if (verb == QLatin1String("tags")) {
                for (const QString &id : cmd.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    ids << id.toInt();
            } else {
                const int first = cmd.value(1).toInt();
                for (int i = 0; i < cmd.value(2).toInt(); ++i)
                    ids << first + i;
            }
            user::TagRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            request.setTagIds(ids);
            amb->sendMessage(request);
        } else if (verb == QLatin1String("write")) {
            const QByteArray value = QByteArray::fromHex(cmd.value(2).toLatin1());
            user::DataWriteRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            request.setTagID(cmd.value(1).toInt());
            request.setData(value.constData(), short(value.size()));
            amb->sendMessage(request);
        } else if (verb == QLatin1String("clock")) {
            user::ClockUpdateMessage clock;
            clock.setReceiverId(OrvikaApi::SERVER_ID);
            amb->sendMessage(clock);
        } else if (verb == QLatin1String("reporterauth")) {
            user::ReporterAuthRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            amb->sendMessage(request);
        } else if (verb == QLatin1String("login")) {
            user::UserAuthRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            request.setUserName(cmd.value(1).toStdString());
            request.setPassWord(cmd.value(2).toStdString());
            amb->sendMessage(request);
        } else if (verb == QLatin1String("signin")) {
            user::UserAuthRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            request.setUserName(cmd.value(1).toUtf8().toStdString());
            request.setPassWord(QCryptographicHash::hash(cmd.mid(2).join(QLatin1Char(' ')).toUtf8(),
                                                         QCryptographicHash::Sha1)
                                    .toHex()
                                    .toStdString());
            amb->sendMessage(request);
        } else if (verb == QLatin1String("alarms")) {
            user::RegisteredAlarmsRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            amb->sendMessage(request);
        } else if (verb == QLatin1String("ack")) {
            user::AcknowledgeAlarmMessage ack;
            ack.setReceiverId(OrvikaApi::SERVER_ID);
            ack.setAlarmID(cmd.value(1).toInt());
            ack.setAckMessage(cmd.mid(2).join(QLatin1Char(' ')).toStdString());
            amb->sendMessage(ack);
        } else if (verb == QLatin1String("raw")) {
            // what no real station sends: bytes past the framing
            if (auto *d = amb->findChild<amb::AmbassadorPrivate *>())
                d->mSocket.write(QByteArray::fromHex(cmd.value(1).toLatin1()));
        } else if (verb == QLatin1String("prodat")) {
            user::ProdatRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            amb->sendMessage(request);
        } else if (verb == QLatin1String("file")) {
            user::FileRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            request.setTransNumber(cmd.value(1).toULongLong());
            request.setFileName(cmd.mid(2).join(QLatin1Char(' ')));
            amb->sendMessage(request);
        } else if (verb == QLatin1String("trend") || verb == QLatin1String("report")) {
            ReportQueryData query;
            query.fromJsonString(cmd.mid(2).join(QLatin1Char(' ')));
            if (verb == QLatin1String("trend")) {
                user::TagTrendRequestMessage request;
                request.setReceiverId(OrvikaApi::SERVER_ID);
                request.setTransNumber(cmd.value(1).toLongLong());
                request.setQueryData(query);
                amb->sendMessage(request);
            } else {
                user::ReportRequestMessage request;
                request.setReceiverId(OrvikaApi::SERVER_ID);
                request.setTransNumber(cmd.value(1).toULongLong());
                request.setQueryData(query);
                amb->sendMessage(request);
            }
        } else if (verb == QLatin1String("dbq")) {
            pQueryValueRequest_t value;
            value.reportType = quint8(cmd.value(2).toUInt());
            value.reportUnit = quint8(cmd.value(3).toUInt());
            value.timeFactor = cmd.value(4).toInt();
            value.reportTag = cmd.value(5).toInt();
            user::DbqTextRequestMessage request;
            request.setReceiverId(OrvikaApi::SERVER_ID);
            request.setTransNumber(cmd.value(1).toLongLong());
            request.setRequest(value);
            amb->sendMessage(request);
        } else if (verb == QLatin1String("quit")) {
            QCoreApplication::quit();
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 1;
    OrvikaApi::initialize();
    Station station;
    station.amb = OrvikaApi::newAmbassador();
    station.amb->initialize();
    station.amb->addConnectionListener(&station);
    station.amb->addMessageListener(&station);
    station.amb->addAmbassadorErrorListener(&station);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[65536];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, int(n));
        int eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(eol));
            pending.remove(0, eol + 1);
            station.command(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    });

    station.amb->connectToHost(args.value(2, QStringLiteral("127.0.0.1")), args.at(1).toInt());
    const int rc = app.exec();
    delete station.amb;
    return rc;
}
