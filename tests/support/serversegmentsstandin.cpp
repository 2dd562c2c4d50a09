#include "serversegmentsstandin.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace testsupport {

namespace {

// A segment's key is ftok() of its key file: the file's inode, of which only
// the low 16 bits count, and a freed inode is handed out again at once. A
// segment that outlives its key file (its last user was killed) would be found
// through another test's new key file; so what nobody uses any more goes with
// the folder.
struct PrivateTmpDir
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/scada-shm-XXXXXX")};

    ~PrivateTmpDir()
    {
        const QFileInfoList files = QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &file : files) {
            const key_t key = ::ftok(QFile::encodeName(file.filePath()).constData(), 'Q');
            const int id = key == -1 ? -1 : ::shmget(key, 0, 0);
            shmid_ds state{};
            if (id != -1 && ::shmctl(id, IPC_STAT, &state) == 0 && state.shm_nattch == 0)
                ::shmctl(id, IPC_RMID, nullptr);
        }
    }
};

} // namespace

QString usePrivateTmpDir()
{
    // Made once, under the TMPDIR the test was started with; removed at exit.
    static PrivateTmpDir tmp;
    static const bool pointed = [] {
        qputenv("TMPDIR", QFile::encodeName(tmp.dir.path()));
        return true;
    }();
    Q_UNUSED(pointed)
    return tmp.dir.path();
}

ServerSegmentsStandIn::ServerSegmentsStandIn() : ServerSegmentsStandIn(Sizes()) {}

ServerSegmentsStandIn::ServerSegmentsStandIn(const Sizes &sizes)
{
    usePrivateTmpDir();
    m_mirror.setKey(QString::fromLatin1(SharedMemoryLayout::TagMirrorKey));
    m_commands.setKey(QString::fromLatin1(SharedMemoryLayout::CommandBufferKey));
    m_events.setKey(QString::fromLatin1(SharedMemoryLayout::EventBufferKey));
    m_ready = create(m_mirror, sizes.tagMirror) && create(m_commands, sizes.commandBuffer)
        && create(m_events, sizes.eventBuffer);
}

ServerSegmentsStandIn::~ServerSegmentsStandIn() = default;

bool ServerSegmentsStandIn::create(QSharedMemory &segment, int size)
{
    // Attach first: a create() that fails with AlreadyExists would remove the
    // live segment's lock. A segment left over from an earlier test is reused.
    if (!segment.attach() && !segment.create(size)) {
        m_error = segment.key() + QStringLiteral(": ") + segment.errorString();
        return false;
    }
    segment.lock();
    std::memset(segment.data(), 0, size_t(segment.size()));
    segment.unlock();
    return true;
}

pEtiketItem_t &ServerSegmentsStandIn::slot(int id)
{
    return static_cast<pEtiketItem_t *>(m_mirror.data())[id];
}

QByteArray ServerSegmentsStandIn::value(int id, int bytes)
{
    return QByteArray(slot(id).buffer, bytes);
}

void ServerSegmentsStandIn::initTag(int id, quint32 type)
{
    slot(id).Id = quint32(id);
    slot(id).Type = type;
}

int ServerSegmentsStandIn::addCommand(quint64 etiketId, quint64 cmdType, const QByteArray &value)
{
    m_commands.lock();
    auto *table = static_cast<pCommadSharedRequest_t *>(m_commands.data());
    int found = -1;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_COMMAND; ++i) {
        if (table[i].itemHeader != SharedMemoryLayout::PendingMarker) {
            pCommadSharedRequest_t &c = table[i];
            c.itemOffset = quint64(i);
            c.etiketId = etiketId;
            c.cmdType = cmdType;
            std::memset(c.buffer, 0, sizeof(c.buffer));
            std::memcpy(c.buffer, value.constData(), size_t(qMin(value.size(), 8)));
            c.itemHeader = SharedMemoryLayout::PendingMarker;
            found = i;
            break;
        }
    }
    m_commands.unlock();
    return found;
}

pCommadSharedRequest_t ServerSegmentsStandIn::command(int index)
{
    m_commands.lock();
    const pCommadSharedRequest_t c = static_cast<const pCommadSharedRequest_t *>(m_commands.constData())[index];
    m_commands.unlock();
    return c;
}

int ServerSegmentsStandIn::pendingCommands()
{
    m_commands.lock();
    const auto *table = static_cast<const pCommadSharedRequest_t *>(m_commands.constData());
    int pending = 0;
    for (int i = 0; i < SharedMemoryLayout::NUMBER_OF_COMMAND; ++i)
        pending += table[i].itemHeader == SharedMemoryLayout::PendingMarker;
    m_commands.unlock();
    return pending;
}

pHistoricalDataItem_t ServerSegmentsStandIn::event(int index)
{
    m_events.lock();
    const pHistoricalDataItem_t e = static_cast<const pHistoricalDataItem_t *>(m_events.constData())[index];
    m_events.unlock();
    return e;
}

void ServerSegmentsStandIn::setEvent(int index, const pHistoricalDataItem_t &event)
{
    m_events.lock();
    static_cast<pHistoricalDataItem_t *>(m_events.data())[index] = event;
    m_events.unlock();
}

} // namespace testsupport
