#ifndef SCAFILEPROCESSOR_H
#define SCAFILEPROCESSOR_H

#include "datacontainers.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QDomElement;
class ScaFileData;

// Reader and writer of page files (.sca). Stateless; every operation is static.
class ScaFileProcessor : public QObject
{
    Q_OBJECT
public:
    explicit ScaFileProcessor(QObject *parent = nullptr);

    // New page owned by the caller, or null when content is not well-formed
    // XML; errorString then says where and why. A null fileName takes the
    // file name stored in the document.
    static ScaFileData *loadFileData(const QByteArray &content, QString fileName = QString(),
                                     QString *errorString = nullptr);
    // Page properties alone (no scrolling text entries), or null.
    static SceneLoadData_t *loadSceneData(const QByteArray &content);
    // Writes the page to path; false when the file could not be written.
    static bool saveFileData(ScaFileData *page, QString path);

    static ScadaObjectLoadData_t *scadaObjectFromXML(QDomElement *item);
    static TextItemLoadData_t *textItemFromXML(QDomElement *item);
    static ScheduleItemLoadData_t *schItemFromXML(QDomElement *item);
    static RealTimeChartItemLoadData_t *rtchartItemFromXML(QDomElement *item);
    static DbQueryTextItemLoadData_t *dbqTextItemFromXML(QDomElement *item);
    static TableItemLoadData_t *tableItemFromXML(QDomElement *item);
};

#endif // SCAFILEPROCESSOR_H
