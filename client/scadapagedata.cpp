/*
 * Tears down one page when the page store drops it: the engine's objects go first, then the
 * display widgets, scene and the page's own file data.
 */
#include "scadapagedata.h"

#include "projectdata.h"
#include "scadaengine.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scrolltext.h"

namespace station {

ScadaPageData::~ScadaPageData()
{
    if (window.engine) {
        window.engine->clearAllObjects();
        delete window.engine.data();
    }
    delete window.scrollText.data();
    // A dialog page's window holds its view.
    if (window.container)
        delete window.container.data();
    else
        delete window.view.data();
    delete window.scene.data();
    delete pageBytes;
    delete fileData;
}

} // namespace station
