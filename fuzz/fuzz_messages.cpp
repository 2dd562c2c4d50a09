// libs: OrvikaApi
// Hostile frames through every message class: each class decodes the same
// frame, prints it and frames it again. File transfer parts and page answers
// are also uncompressed, and the parts joined as a station joins them.
// Runs with leak detection on.
#include "msg/message.h"
#include "user/acknowledgealarmmessage.h"
#include "user/activealarmsmessage.h"
#include "user/activealarmsrequestmessage.h"
#include "user/clockupdatemessage.h"
#include "user/connectionacceptedmessage.h"
#include "user/connectionrequestmessage.h"
#include "user/datawriteackmessage.h"
#include "user/datawriterequestmessage.h"
#include "user/dbqtextrequestmessage.h"
#include "user/dbqtextresponsemessage.h"
#include "user/depodurumumessage.h"
#include "user/errorinfomessage.h"
#include "user/federateconnectedmessage.h"
#include "user/federatedisconnectedmessage.h"
#include "user/federationinforequestmessage.h"
#include "user/federationinforesponsemessage.h"
#include "user/filerequestmessage.h"
#include "user/filetransferassembler.h"
#include "user/filetransfermessage.h"
#include "user/firstmessage.h"
#include "user/geneldurummessage.h"
#include "user/pagerequestmessage.h"
#include "user/pageresponsemessage.h"
#include "user/prodatrequestmessage.h"
#include "user/prodatresponsemessage.h"
#include "user/registeredalarmsmessage.h"
#include "user/registeredalarmsrequestmessage.h"
#include "user/reporterauthacceptmessage.h"
#include "user/reporterauthrequestmessage.h"
#include "user/reportrequestmessage.h"
#include "user/reportresponsemessage.h"
#include "user/tagrequestmessage.h"
#include "user/tagstatemessage.h"
#include "user/tagstaterecords.h"
#include "user/tagtrendrequestmessage.h"
#include "user/tagtrendresponsemessage.h"
#include "user/testmessage.h"
#include "user/userauthacceptmessage.h"
#include "user/userauthrequestmessage.h"

#include <QCoreApplication>
#include <QtEndian>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace kavo::mRti;

namespace {
// Swallows every Qt log message, so the decoders' warnings do not flood the run.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// Drives one message class through decoding, printing, copy construction, a node id change,
// default construction and copy assignment, so each copy path sees state decoded from hostile
// bytes.
template <typename T>
void exercise(const msg::Message &message)
{
    T decoded(message);
    (void)decoded.toString();
    T copy(decoded);
    copy.setNodeId(3);
    (void)copy.getBufferSize();
    // A default-constructed object assigned from the modified copy exercises assignment over an
    // empty one.
    T assigned;
    assigned = copy;
    (void)assigned.getBuffer();
}

// The zlib path from the wire: the part's data uncompressed, then the part
// joined under each of its first few numbers, so transfers of up to four parts
// complete (or fail their checksum) from one input.
void assemble(const msg::Message &message)
{
    // Decodes the frame as one file transfer part and uncompresses its data.
    user::FileTransferMessage part(message);
    (void)part.getFileData();
    user::FileTransferAssembler assembler;
    // Clamps the declared count to 1..4: a count of 0 or less runs one part, and a count of 9 runs
    // four.
    const int parts = qBound(1, part.getTotalPartCount(), 4);
    for (int k = 0; k < parts; ++k) {
        // Each copy keeps the part's data and takes part number k.
        user::FileTransferMessage numbered(part);
        numbered.setCurrentPartNo(k);
        // Any answer but Pending ends the joining, and later numbers are not offered.
        if (assembler.addPart(numbered) != user::FileTransferAssembler::Pending)
            break;
    }
    (void)assembler.content().size();

    // The same frame is also read as a page answer, and its page data is taken.
    user::PageResponseMessage page(message);
    (void)page.pageData();
}
// The station's in-place reader of tag answers: whatever it accepts must read
// exactly as the message class reads it.
void readInPlace(const QByteArray &frame, const msg::Message &message)
{
    // Reads the raw frame bytes, header and trailer included, rather than the Message object.
    const user::TagStateRecords records(frame.constData(), frame.size());
    std::vector<pEtiketItem_t> got;
    // Room for as many items as the reader reports having.
    got.reserve(size_t(records.count()));
    // The reader asks for one item per record; each request appends a default item and hands back
    // its address to fill.
    records.readInto([&](quint32) {
        got.emplace_back();
        return &got.back();
    });
    // Only accepted input is compared; a refused frame needs no agreement.
    if (records.isMalformed())
        return;
    const user::TagStateMessage listed(message);
    const QList<pEtiketItem_t> expected = listed.getTagData();
    // The message class must accept what the in-place reader accepted and find the same number of
    // items.
    if (listed.isMalformed() || size_t(expected.size()) != got.size())
        __builtin_trap();
    // Items are compared as the raw bytes of the whole struct.
    for (size_t i = 0; i < got.size(); ++i)
        if (std::memcmp(&got[i], &expected.at(int(i)), sizeof(pEtiketItem_t)) != 0)
            __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool once = (qInstallMessageHandler(quiet), true);
    (void)once;
    // Inputs over 1 MiB are skipped before any frame is built.
    if (size > 1 << 20)
        return 0;
    // The input is a frame body; the header is fixed, the id does not matter to
    // the classes' decoders.
    QByteArray frame;
    // Frame layout: one leading byte, a 4-byte little-endian length, 18 zero header bytes, the
    // body, then one trailing byte.
    frame.append(char(0x13));
    char length[4];
    // The length counts header and body, so a 100-byte input stores 118.
    qToLittleEndian<qint32>(qint32(18 + size), length);
    frame.append(length, 4);
    frame.append(QByteArray(18, char(0)));
    frame.append(reinterpret_cast<const char *>(data), int(size));
    frame.append(char(0xEC));
    msg::Message message;
    // All calls below share this one message and the frame it was built from.
    message.setBuffer(frame.constData(), frame.size());
        exercise<user::AcknowledgeAlarmMessage>(message);
        exercise<user::ActiveAlarmsMessage>(message);
        exercise<user::ActiveAlarmsRequestMessage>(message);
        exercise<user::ClockUpdateMessage>(message);
        exercise<user::ConnectionAcceptedMessage>(message);
        exercise<user::ConnectionRequestMessage>(message);
        exercise<user::DataWriteAckMessage>(message);
        exercise<user::DataWriteRequestMessage>(message);
        exercise<user::DbqTextRequestMessage>(message);
        exercise<user::DbqTextResponseMessage>(message);
        exercise<user::DepoDurumuMessage>(message);
        exercise<user::ErrorInfoMessage>(message);
        exercise<user::FederateConnectedMessage>(message);
        exercise<user::FederateDisconnectedMessage>(message);
        exercise<user::FederationInfoRequestMessage>(message);
        exercise<user::FederationInfoResponseMessage>(message);
        exercise<user::FileRequestMessage>(message);
        exercise<user::FileTransferMessage>(message);
        exercise<user::FirstMessage>(message);
        exercise<user::GenelDurumMessage>(message);
        exercise<user::PageRequestMessage>(message);
        exercise<user::PageResponseMessage>(message);
        exercise<user::ProdatRequestMessage>(message);
        exercise<user::ProdatResponseMessage>(message);
        exercise<user::RegisteredAlarmsMessage>(message);
        exercise<user::RegisteredAlarmsRequestMessage>(message);
        exercise<user::ReporterAuthAcceptMessage>(message);
        exercise<user::ReporterAuthRequestMessage>(message);
        exercise<user::ReportRequestMessage>(message);
        exercise<user::ReportResponseMessage>(message);
        exercise<user::TagRequestMessage>(message);
        exercise<user::TagStateMessage>(message);
        exercise<user::TagTrendRequestMessage>(message);
        exercise<user::TagTrendResponseMessage>(message);
        exercise<user::TestMessage>(message);
        exercise<user::UserAuthAcceptMessage>(message);
        exercise<user::UserAuthRequestMessage>(message);
        // The file transfer joining and the in-place tag reading run last, on the same message.
        assemble(message);
        readInPlace(frame, message);
    return 0;
}
