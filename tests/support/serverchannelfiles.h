#ifndef SCADA_SERVERCHANNELFILES_H
#define SCADA_SERVERCHANNELFILES_H

// Driver ini files written by the server's own writer, for the drivers'
// end-to-end tests. Header-only: the support library does not link the server;
// the tests that include this do (PlantServerCore).

#include "coreapp.h"
#include "plainconsole.h"
#include "projectdatabase.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A project folder whose channels and tags go into the server core's lists;
// write() then writes one channel's driver ini file as the plant's Start does.
class ServerChannelFiles
{
public:
    void addChannel(const pKanalDef_t &channel) { m_pdb.tagChannelItemModel()->addChannel(channel); }
    void addTag(pEtiketDef_t tag) { m_pdb.tagChannelItemModel()->addTag(tag); }

    // Loads the lists (once) and writes the channel's file; its path, or empty.
    QString write(const QString &channelName)
    {
        if (!m_core) {
            if (!writeFile(m_dir.filePath(QStringLiteral("HalvorenScada.ini")), "[Proje]\nPROJECT_NAME=drivers\n"))
                return QString();
            m_core = std::make_unique<plantserver::CoreApp>(
                &m_console, nullptr, QStringList{QStringLiteral("plantserver"), QStringLiteral("-dir"), m_dir.path()});
            m_core->setProDbInstance(&m_pdb);
            if (!m_core->load_project_information())
                return QString();
            m_core->load_kanal_list();
            m_core->load_tag_list();
        }
        if (!m_core->generate_kanal_poller_file(channelName))
            return QString();
        return m_dir.filePath(QStringLiteral("tmp/%1.ini").arg(channelName));
    }

    plantserver::CoreApp *core() const { return m_core.get(); }

private:
    QTemporaryDir m_dir;
    plantserver::PlainConsole m_console;
    ProjectDatabase m_pdb{DB_SQLITE, QStringLiteral("driverfiles")};
    std::unique_ptr<plantserver::CoreApp> m_core;
};

} // namespace testsupport

#endif
