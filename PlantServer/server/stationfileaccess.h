#ifndef PLANTSERVER_STATIONFILEACCESS_H
#define PLANTSERVER_STATIONFILEACCESS_H

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QString>

namespace plantserver {

// What a station may fetch from the project folder by name: the kinds of file
// stations ask for (page files, their images and icons, component files, the
// project archive) and nothing else, so the project database, the ini files
// with their digests and the scratch folder stay on the server. A page file
// goes only to a user who may read the page.
class StationFileAccess
{
public:
    // Whether a name relative to the project folder is of a kind stations use.
    static bool isServable(const QString &relativeName);
    static bool isPageFile(const QString &relativeName);

    // The rights a page file asks for: those of its entry in the project ini's
    // page list (as the station's own page filter reads them), else those in
    // the file's own page properties. False for a file that is no page.
    bool pageRights(const QString &projectFolder, const QString &relativeName, const QByteArray &content,
                    qint64 *rights1, qint64 *rights2);

private:
    void loadPageList(const QString &projectFolder);

    // Page list by canonical file path, read again when the ini changes.
    QHash<QString, QPair<qint64, qint64>> m_pageRights;
    QString m_iniPath;
    QDateTime m_iniModified;
    qint64 m_iniSize = -1;
};

} // namespace plantserver

#endif
