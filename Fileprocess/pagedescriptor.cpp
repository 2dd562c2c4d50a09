/*
 * Converts a page descriptor to and from a QDataStream byte form. read and write must keep the
 * same field order and widths: name, relative path, qint32 id, icon, qint32 type and two qint64
 * rights masks.
 */
#include "pagedescriptor.h"

#include <QDataStream>
#include <QIODevice>

namespace PageDescriptor {

SceneLoadData_t read(const QByteArray &bytes)
{
    QDataStream in(bytes);
    // Both sides pin the stream version so the QString encoding does not follow the running Qt
    // version.
    in.setVersion(QDataStream::Qt_5_4);
    QString name, relativePath, icon;
    qint32 id = 0, type = 0;
    qint64 rights = 0, rights2 = 0;
    in >> name >> relativePath >> id >> icon >> type >> rights >> rights2;
    SceneLoadData_t page;
    page.pageName = name;
    page.relativePath = relativePath;
    page.pageID = id;
    page.pageIcon = icon;
    page.pageType = PageType(type);
    page.rights = rights;
    page.rights2 = rights2;
    // The descriptor carries no size; QSize(-1, -1) is an invalid size, so isValid() on it is
    // false.
    page.pageGeometry = QSize(-1, -1);
    return page;
}

QByteArray write(const SceneLoadData_t &page)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_4);
    // The casts fix the field widths to the qint32 and qint64 variables that read() streams into.
    out << page.pageName << page.relativePath << qint32(page.pageID) << page.pageIcon << qint32(page.pageType)
        << qint64(page.rights) << qint64(page.rights2);
    return bytes;
}

} // namespace PageDescriptor
