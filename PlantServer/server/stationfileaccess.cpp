/*
 * Decides which project-folder files a station may fetch, and which rights a page file demands.
 * isServable filters on a cleaned relative name. It refuses empty names, absolute names and
 * anything under the scratch folder, then admits the archive, page files, component files and the
 * listed picture types. pageRights first looks in a cache of the project ini's page list, which
 * loadPageList rebuilds only when the ini's path, modification time or size changes. If the page
 * is not listed, it falls back to the rights stored in the page content itself.
 */
#include "stationfileaccess.h"

#include "pagedescriptor.h"
#include "scafileprocessor.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace plantserver {

namespace {

const char ProjectIniName[] = "HalvorenScada.ini";
const char ArchiveName[] = "project.zip";
const char ScratchFolder[] = "tmp";
const char PageSuffix[] = "sca";
const char ComponentSuffix[] = "comx";
// Pictures a page, its background or its tab icon may name.
const char *const ImageSuffixes[] = {"png", "jpg", "jpeg", "bmp", "gif", "svg", "ico", "xpm"};

// Cleaning turns backslashes into slashes and folds "x/../tmp/f" to "tmp/f", so such a name still
// meets the scratch-folder check.
QString cleanRelative(const QString &name)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(name));
}

} // namespace

bool StationFileAccess::isServable(const QString &relativeName)
{
    const QString name = cleanRelative(relativeName);
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    // The first path section is compared case-insensitively, so "TMP/a.png" is refused just like
    // "tmp/a.png".
    if (name.section(QLatin1Char('/'), 0, 0).compare(QLatin1String(ScratchFolder), Qt::CaseInsensitive) == 0)
        return false;
    if (name.compare(QLatin1String(ArchiveName), Qt::CaseInsensitive) == 0)
        return true;
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String(PageSuffix) || suffix == QLatin1String(ComponentSuffix))
        return true;
    for (const char *image : ImageSuffixes)
        if (suffix == QLatin1String(image))
            return true;
    return false;
}

bool StationFileAccess::isPageFile(const QString &relativeName)
{
    return QFileInfo(relativeName).suffix().compare(QLatin1String(PageSuffix), Qt::CaseInsensitive) == 0;
}

void StationFileAccess::loadPageList(const QString &projectFolder)
{
    const QString iniPath = QDir(projectFolder).filePath(QLatin1String(ProjectIniName));
    const QFileInfo ini(iniPath);
    // m_iniSize starts at -1, so the first call always reads the file. A missing ini clears the
    // list once, and the empty list then counts as current until the file appears.
    if (iniPath == m_iniPath && ini.lastModified() == m_iniModified && ini.size() == m_iniSize)
        return;
    m_iniPath = iniPath;
    m_iniModified = ini.lastModified();
    m_iniSize = ini.size();
    m_pageRights.clear();
    if (!ini.exists())
        return;
    QSettings settings(iniPath, QSettings::IniFormat);
    const QDir root(projectFolder);
    const int size = settings.beginReadArray(QStringLiteral("EkranDosyasi"));
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        const SceneLoadData_t page = PageDescriptor::read(settings.value(QStringLiteral("ScaData")).toByteArray());
        // Entries are keyed by canonical path, so "pages/a.sca" and "pages/../pages/a.sca" land on
        // one key. A listed file that does not exist yields an empty path and is dropped.
        const QString path = QFileInfo(root.filePath(cleanRelative(page.relativePath))).canonicalFilePath();
        if (path.isEmpty())
            continue;
        // a file listed twice asks for what both entries ask
        QPair<qint64, qint64> &rights = m_pageRights[path];
        rights.first |= page.rights;
        rights.second |= page.rights2;
    }
    settings.endArray();
}

bool StationFileAccess::pageRights(const QString &projectFolder, const QString &relativeName,
                                   const QByteArray &content, qint64 *rights1, qint64 *rights2)
{
    loadPageList(projectFolder);
    // The request is canonicalised the same way, so it matches its list entry however the station
    // spelled the name.
    const QString path = QFileInfo(QDir(projectFolder).filePath(cleanRelative(relativeName))).canonicalFilePath();
    const auto listed = m_pageRights.constFind(path);
    if (listed != m_pageRights.constEnd()) {
        *rights1 = listed->first;
        *rights2 = listed->second;
        return true;
    }
    // Only unlisted pages are parsed. A null scene means the content is no page, and the outputs
    // are left untouched.
    const std::unique_ptr<SceneLoadData_t> scene(ScaFileProcessor::loadSceneData(content));
    if (!scene)
        return false;
    *rights1 = scene->rights;
    *rights2 = scene->rights2;
    return true;
}

} // namespace plantserver
