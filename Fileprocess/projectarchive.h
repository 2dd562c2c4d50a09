#ifndef FILEPROCESS_PROJECTARCHIVE_H
#define FILEPROCESS_PROJECTARCHIVE_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The archive stations download ("project.zip" in the project folder): the
// project ini first, then the tag file and the component files; pages are
// served on request. Its form is a data stream of (relative path,
// qCompress'ed bytes) pairs.
namespace ProjectArchive {

using FileList = QList<QPair<QString, QByteArray>>;

// The tag file (a name relative to the folder; none when empty or missing),
// then every "components/*.comx" by name, as the archive carries them.
FileList stationFiles(const QString &projectFolder, const QString &tagFile);
// A project version that follows the bytes: the first six bytes of their
// SHA-1, so unchanged contents keep the version stations already hold.
quint64 version(const QList<QByteArray> &parts);
QByteArray pack(const FileList &files);
// Writes "<folder>/project.zip" from the ini bytes and the files, through a
// save file (the old archive survives a failed write).
bool write(const QString &projectFolder, const QByteArray &ini, const FileList &files);

} // namespace ProjectArchive

#endif
