#include "scadaengine.h"

#include "projectdata.h"
#include "scadascene.h"
#include "scafileprocessor.h"

namespace station {

namespace {

template <typename T>
void freeList(QList<T *> &list)
{
    for (T *record : qAsConst(list)) {
        if (record)
            delete record->rootData;
        delete record;
    }
    list.clear();
}

} // namespace

ScadaEngine::ScadaEngine(ScadaScene *scene, Comm *comm)
    : m_scene(scene)
    , m_comm(comm)
{
}

ScadaEngine::~ScadaEngine()
{
    freeRecords();
}

void ScadaEngine::freeRecords()
{
    freeList(m_records.objects);
    freeList(m_records.textItems);
    freeList(m_records.scheduleItems);
    freeList(m_records.rtchartItems);
    freeList(m_records.dbqTextItems);
    freeList(m_records.tableItems);
}

ScaFileData *ScadaEngine::scadaengine_readFile(QByteArray *bytes)
{
    // The caller has discarded the previous file data.
    m_fileData = nullptr;
    if (!bytes)
        return nullptr;
    ScaFileData *data = ScaFileProcessor::loadFileData(*bytes);
    if (!data)
        return nullptr;
    freeRecords();
    m_records = {data->objects, data->textItems, data->scheduleItems,
                 data->rtchartItems, data->dbqTextItems, data->tableItems};
    m_fileData = data;
    return data;
}

void ScadaEngine::scadaengine_createObjects()
{
    ++m_createCount;
    m_objectsCreated = true;
}

void ScadaEngine::clearAllObjects()
{
    ++m_clearCount;
    m_objectsCreated = false;
}

} // namespace station
