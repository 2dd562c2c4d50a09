#ifndef STATION_PAGEDESCRIPTOR_H
#define STATION_PAGEDESCRIPTOR_H

#include "datacontainers.h"

#include <QByteArray>

namespace station {

// One page of the project ini's page list ("ScaData"): name, page file,
// id, icon, type and the two right masks, in a version-16 data stream.
namespace PageDescriptor {

// The descriptor fields into a scene record whose other fields keep their
// defaults; fields missing from short or damaged bytes read empty or 0.
SceneLoadData_t read(const QByteArray &bytes);
QByteArray write(const SceneLoadData_t &page);

} // namespace PageDescriptor

} // namespace station

#endif
