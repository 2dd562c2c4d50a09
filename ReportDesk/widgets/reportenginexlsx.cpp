// The report engine's spreadsheet writer. It lives with the report widgets so
// that only the programs that install it (the report viewer, the operator
// station) link the spreadsheet library.
#include "reportengine.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QVariant>

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <xlsxwriter.h>
#include <zlib.h>

#include "exportprogress.h"
#include "xmltext.h"

namespace {

// One sheet holds 1,048,576 rows and 16,384 columns; row 1 is the header.
constexpr qint64 kMaxSheetRows = 1048576;
// Applies to the columns left after hiding, and is checked before any cell is written.
constexpr int kMaxSheetColumns = 16384;

// Only numeric types become number cells, and only finite values; NaN or infinity goes to
// writeText as text.
bool isNumber(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QMetaType::Double:
        return std::isfinite(v.toDouble());
    default:
        return false;
    }
}

lxw_error writeText(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QString &text, lxw_format *format)
{
    // written as a string cell whatever it starts with ("=", "@", "+"): a
    // cell text never becomes a formula
    const QByteArray utf8 = xmlSafeText(text).toUtf8();
    return worksheet_write_string(sheet, row, col, utf8.constData(), format);
}

// Little-endian reads of the 16- and 32-bit fields of the ZIP structures; p must have 2 (or 4)
// readable bytes.
quint32 le16(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 le32(const uchar *p)
{
    return le16(p) | le16(p + 2) << 16;
}

// True when an XML part of the package ends with the closing tag of its root.
bool partComplete(const uchar *data, quint32 size, quint32 method)
{
    // head keeps the first 512 bytes to find the root name, and tail keeps the last 256 to find
    // its closing tag, so a part of any size needs little memory.
    QByteArray head;
    QByteArray tail;
    const auto keep = [&head, &tail](const char *bytes, int n) {
        if (head.size() < 512)
            head.append(bytes, qMin(n, 512 - head.size()));
        tail.append(bytes, n);
        if (tail.size() > 256)
            tail.remove(0, tail.size() - 256);
    };
    // ZIP method 0 stores bytes as they are; any method other than stored or deflate counts as
    // incomplete.
    if (method == 0) {
        keep(reinterpret_cast<const char *>(data), int(size));
    } else if (method == Z_DEFLATED) {
        z_stream zs = {};
        // Negative window bits: raw deflate data, as ZIP entries hold it, with no zlib header.
        if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
            return false;
        zs.next_in = const_cast<uchar *>(data);
        zs.avail_in = size;
        char out[65536];
        int rc = Z_OK;
        // Inflates in 64 KiB chunks, feeding each to keep; the loop ends on stream end or on any
        // other code, and only Z_STREAM_END counts as a whole part.
        while (rc == Z_OK) {
            zs.next_out = reinterpret_cast<Bytef *>(out);
            zs.avail_out = sizeof out;
            rc = inflate(&zs, Z_NO_FLUSH);
            keep(out, int(sizeof out - zs.avail_out));
        }
        inflateEnd(&zs);
        if (rc != Z_STREAM_END)
            return false;
    } else {
        return false;
    }
    // the root element's name, after the declaration
    int at = 0;
    // Passes over "<?" declarations and "<!" comments or doctypes to reach the first element tag.
    while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() && (head[at + 1] == '?' || head[at + 1] == '!'))
        ++at;
    if (at < 0)
        return false;
    int end = at + 1;
    // The name ends at whitespace, '/' or '>'; for example "<worksheet xmlns=...>" gives root
    // "worksheet".
    while (end < head.size() && !QByteArray(" \t\r\n/>").contains(head[end]))
        ++end;
    const QByteArray root = head.mid(at + 1, end - at - 1);
    const QByteArray trimmed = tail.trimmed();
    // Complete when the trimmed tail ends with "</worksheet>" (for that root), or, for a root that
    // closes itself, ends with "/>" while the tail still holds the opening tag.
    return !root.isEmpty() && (trimmed.endsWith("</" + root + '>') || (trimmed.endsWith("/>") && tail.contains('<' + root)));
}

// The library writes every part through a temporary file and does not see a
// failed write there (a full disk), so the finished package is read back: each
// XML part must end with its root's closing tag.
bool packageComplete(const QString &path)
{
    QFile f(path);
    // Below 22 bytes there is no room for the end-of-central-directory record; above 4 GiB the
    // 32-bit ZIP offsets cannot reach.
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22 || f.size() > 0xFFFFFFFFLL)
        return false;
    const uchar *zip = f.map(0, f.size());
    if (!zip)
        return false;
    const quint32 size = quint32(f.size());
    qint64 eocd = -1;
    // The end record lies in the last 22 bytes plus at most a 65535-byte comment, so the backward
    // search covers only that window.
    for (qint64 i = qint64(size) - 22; i >= 0 && i >= qint64(size) - 22 - 0xFFFF; --i) {
        if (le32(zip + i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        return false;
    // Offset 10 of the end record holds the total entry count, and offset 16 holds where the
    // central directory starts.
    const quint32 entries = le16(zip + eocd + 10);
    quint32 at = le32(zip + eocd + 16);
    int xmlParts = 0;
    for (quint32 e = 0; e < entries; ++e) {
        // Each central entry has a 46-byte fixed part; each offset is checked against the file
        // size before it is read.
        if (quint64(at) + 46 > size || le32(zip + at) != 0x02014b50)
            return false;
        const quint32 method = le16(zip + at + 10);
        const quint32 packed = le32(zip + at + 20);
        const quint32 nameLen = le16(zip + at + 28);
        const quint32 local = le32(zip + at + 42);
        if (quint64(at) + 46 + nameLen > size || quint64(local) + 30 > size || le32(zip + local) != 0x04034b50)
            return false;
        const QByteArray name(reinterpret_cast<const char *>(zip + at + 46), int(nameLen));
        // The data starts after the 30-byte local header and its own name and extra fields, whose
        // lengths can differ from the central entry's.
        const quint64 data = quint64(local) + 30 + le16(zip + local + 26) + le16(zip + local + 28);
        if (data + packed > size)
            return false;
        // Only XML and relationship parts are checked; images and other binary parts are passed
        // over unread.
        if (name.endsWith(".xml") || name.endsWith(".rels")) {
            if (!partComplete(zip + data, packed, method))
                return false;
            ++xmlParts;
        }
        // The next entry starts after the fixed part, the name, the extra field (length at offset
        // 30) and the comment (length at offset 32).
        at += 46 + nameLen + le16(zip + at + 30) + le16(zip + at + 32);
    }
    // A package without any XML part is no workbook.
    return xmlParts > 0;
}

} // namespace

bool ReportEngine::writeXlsxToFile(
    QAbstractItemModel *model, const QString &fileName, const QList<int> &hiddenColumns)
{
    if (!model) {
        setExportError(tr("There is no report to export."));
        return false;
    }
    // Yields the one model on the first call and nullptr after it, so a single-model export goes
    // through the paged writer unchanged.
    const auto pages = [model, given = false]() mutable -> QAbstractItemModel * {
        if (given)
            return nullptr;
        given = true;
        return model;
    };
    return writeXlsxPagesToFile(pages, model->rowCount(), fileName, hiddenColumns);
}

bool ReportEngine::writeXlsxPagesToFile(
    const RowPages &pages, qint64 totalRows, const QString &fileName, const QList<int> &hiddenColumns)
{
    // Cleared first: fail keeps only the first reason, and a page source may set its own error
    // while the pages are read.
    setExportError(QString());
    const auto fail = [](const QString &why) {
        if (lastExportError().isEmpty())
            setExportError(why);
        return false;
    };
    const QString tooLarge = tr("The report has more rows or columns than a spreadsheet holds.");
    if (fileName.isEmpty())
        return fail(tr("No file name given."));
    // Plus one for the header row; for example 1,048,576 data rows would need 1,048,577 sheet rows
    // and are refused.
    if (totalRows + 1 > kMaxSheetRows)
        return fail(tooLarge);
    // The first page fixes the column list; later pages are read with the same columns.
    QAbstractItemModel *model = pages();
    if (!model)
        return fail(tr("There is no report to export."));
    QList<int> columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (!hiddenColumns.contains(c))
            columns.append(c);
    }
    if (columns.size() > kMaxSheetColumns)
        return fail(tooLarge);

    // The workbook goes to a temporary file beside the target and replaces it
    // only once complete, so a failed export leaves the older file intact.
    const QFileInfo target(fileName);
    // A dot-prefixed name in the target's folder, so the rename stays on one file system and
    // replaces the target in one step.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open())
        return fail(temp.errorString());
    // Closed because the library opens the path itself; the QTemporaryFile object still removes
    // the file on destruction unless auto-removal is turned off.
    temp.close();
    // the finished file gets the older file's permissions, or the usual ones
    temp.setPermissions(target.exists() ? QFile::permissions(target.absoluteFilePath())
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QByteArray tempPath = QFile::encodeName(temp.fileName());

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go out in order
    lxw_workbook *book = workbook_new_opt(tempPath.constData(), &options);
    if (!book)
        return fail(tr("The spreadsheet could not be started."));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *headerFormat = workbook_add_format(book);
    format_set_bold(headerFormat);
    format_set_font_color(headerFormat, 0x0000FF);
    format_set_font_size(headerFormat, 12);

    // A missing sheet or format turns into a memory error, so no cell is written but the workbook
    // is still closed below.
    lxw_error rc = sheet && headerFormat ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
    for (int i = 0; rc == LXW_NO_ERROR && i < columns.size(); ++i) {
        const QString header = model->headerData(columns.at(i), Qt::Horizontal, Qt::DisplayRole).toString();
        rc = writeText(sheet, 0, lxw_col_t(i), header, headerFormat);
    }
    // carryOn(row) returning false ends the loop like the size limit does; cancelled() later tells
    // the two apart.
    ExportProgress progress(totalRows, true);
    qint64 row = 0; // data rows written
    bool cut = false;
    while (model) {
        const int rows = model->rowCount();
        for (int r = 0; rc == LXW_NO_ERROR && r < rows; ++r, ++row) {
            // The header plus this row would pass the last sheet row; for example row 1,048,575
            // gives 1,048,577 > 1,048,576 and cuts.
            if (row + 2 > kMaxSheetRows || !progress.carryOn(row)) {
                cut = true;
                break;
            }
            for (int i = 0; rc == LXW_NO_ERROR && i < columns.size(); ++i) {
                const QVariant v = model->data(model->index(r, columns.at(i)), Qt::DisplayRole);
                if (v.isNull())
                    continue; // a blank cell
                const auto cellRow = lxw_row_t(row + 1);
                const auto col = lxw_col_t(i);
                if (isNumber(v))
                    rc = worksheet_write_number(sheet, cellRow, col, v.toDouble(), nullptr);
                else
                    rc = writeText(sheet, cellRow, col, v.toString(), nullptr);
            }
        }
        if (rc != LXW_NO_ERROR || cut)
            break;
        model = pages();
    }
    // the workbook is freed by its close, whatever came before
    const lxw_error closed = workbook_close(book);
    // A cut made by the user returns false without a message; a cut made by size reports the
    // report as too large.
    if (cut)
        return progress.cancelled() ? false : fail(tooLarge);
    if (!lastExportError().isEmpty())
        return false; // the source failed
    if (rc != LXW_NO_ERROR || closed != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(rc != LXW_NO_ERROR ? rc : closed)));
    if (!packageComplete(temp.fileName()))
        return fail(tr("The spreadsheet could not be written completely (is the disk full?)."));
    // rename replaces an existing target; if it fails, the temporary file is still removed because
    // auto-removal is on.
    if (std::rename(tempPath.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // Kept only now, since the temporary path has become the target.
    temp.setAutoRemove(false);
    return true;
}
