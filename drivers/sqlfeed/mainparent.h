#ifndef SQLFEED_MAINPARENT_H
#define SQLFEED_MAINPARENT_H

#include "dbaseetiketitem.h"
#include "definitions.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

class ProjectDatabase;
namespace tagvaluebus {
class comm;
}

namespace sqlfeed {

class modbusPoller;

// The SQL poll driver: logs in to the project database with the switches of
// its command line, reads the channel ini once, runs one query cycle at once
// and then every period.
class mainparent : public QObject
{
    Q_OBJECT

public:
    // arguments: the program, the ini path, then the login switches
    explicit mainparent(const QStringList &arguments);
    ~mainparent() override;

    // The login of the switches, read in pairs: the argument after a switch is
    // its value whatever it looks like. Without -password the password stays
    // empty and the PostgreSQL client takes PGPASSWORD from the environment.
    static LoginData parseLogin(const QStringList &arguments);

    ProjectDatabase *database() const { return mDatabase; }
    tagvaluebus::comm *bus() const { return mComm; }
    modbusPoller *poller() const { return mPoller; }

private:
    bool prepareDbConnection(const QStringList &arguments);

    ProjectDatabase *mDatabase = nullptr;
    tagvaluebus::comm *mComm = nullptr;
    modbusPoller *mPoller = nullptr;
    std::vector<std::unique_ptr<pEtiketDBaseItem_t>> mItems;
};

} // namespace sqlfeed

#endif
