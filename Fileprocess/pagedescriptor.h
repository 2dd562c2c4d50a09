#ifndef FILEPROCESS_PAGEDESCRIPTOR_H
#define FILEPROCESS_PAGEDESCRIPTOR_H

#include "datacontainers.h"

#include <QByteArray>

// One page of the project ini's page list ("ScaData"): name, page file,
// id, icon, type and the two right masks, in a version-16 data stream. The
// station filters its pages by these rights, the server the page files it
// hands out.
namespace PageDescriptor {

// The descriptor fields into a scene record whose other fields keep their
// defaults; fields missing from short or damaged bytes read empty or 0.
SceneLoadData_t read(const QByteArray &bytes);
QByteArray write(const SceneLoadData_t &page);

} // namespace PageDescriptor

#endif
