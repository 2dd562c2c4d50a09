#ifndef TGCHFILEPROCESSOR_H
#define TGCHFILEPROCESSOR_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "alarmdefinitions.h"
#include "channeldefinitions.h"
#include "tagdefinitions.h"

class QDomElement;
class QStandardItemModel;
class QStringListModel;

// Channels, tags and alarms of a definition file or a CSV import. The tree
// frees nothing: whoever receives it owns it and every record in its lists.
struct FileDataTree
{
    QList<pKanalDef_t *> channels;
    QList<pEtiketDef_t *> tags;
    QList<pAlarmItem_t *> alarms;
};

// One definition file open in an editor; filled by its users.
struct OpenedFile
{
    bool isOpen = false;
    QString name;
    FileDataTree *data = nullptr;
    QStandardItemModel *chModel = nullptr;
    QStandardItemModel *tagModel = nullptr;
    QStringListModel *chNameModel = nullptr;
    QStandardItemModel *chTreeModel = nullptr;
};

// Reader and writers of the channel and tag definition file (XML) and the
// CSV tag import. Stateless: every operation is static.
class TgchFileProcessor : public QObject
{
    Q_OBJECT
public:
    explicit TgchFileProcessor(QObject *parent = nullptr);

    // Null when the file cannot be opened for reading.
    static FileDataTree *loadFileData(const QString &fName);
    // Always a tree; bytes that do not parse give only the "None" channel.
    static FileDataTree *loadFileData(const QByteArray &ba);

    static pKanalDef_t *channelDataFromXML(const QDomElement &innerElement);
    static pEtiketDef_t *tagDataFromXml(const QDomElement &innerElement);
    static pAlarmItem_t *alarmDataFromXml(const QDomElement &innerElement);

    // All writers replace the file atomically and return false on any
    // open, write or commit failure; the previous file then stays as it was.
    static bool writeToFile(const FileDataTree *data, const QString &name);
    static bool writeToFile(const OpenedFile &fn);
    static bool writeToFile(const QStandardItemModel *chModel, const QStandardItemModel *tagModel,
                            const QString &fName);

    // Null when the file cannot be opened for reading.
    static FileDataTree *loadTagsFromCSV(const QString &fName);
};

#endif // TGCHFILEPROCESSOR_H
