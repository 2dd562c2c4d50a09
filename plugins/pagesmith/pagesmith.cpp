/*
 * Editor object for the page designer: PageSmith implements Core::IEditor over a PageSmithWidget.
 * Its private data holds the widget, the display name, the ScadaFile document it creates, and the
 * context. Opening a file goes through the document, and the widget's title and content signals
 * reach the editor.
 */
#include "pagesmith.h"

#include "pagesmithconstants.h"
#include "pagesmithwidget.h"
#include "scadafile.h"
#include "scadamainwidget.h"

class PageSmithPrivate
{
public:
    explicit PageSmithPrivate(PageSmithWidget *w)
        : widget(w)
    {
    }
    PageSmithWidget *widget;
    QString displayName;
    ScadaFile *document = nullptr;
    Core::Context context;
};

PageSmith::PageSmith(PageSmithWidget *widget)
    : Core::IEditor(widget)
    , d(new PageSmithPrivate(widget))
{
    d->document = new ScadaFile(this, widget);
    d->context = Core::Context(Core::Id(pagesmith::EditorId));
    setId(Core::Id(pagesmith::EditorId));
    connect(widget, &PageSmithWidget::titleChanged, this, &PageSmith::slotTitleChanged);
    connect(widget, &PageSmithWidget::contentModified, this, &PageSmith::changed);
}

PageSmith::~PageSmith()
{
    // The document reaches the widget on its way out; let it go first.
    delete d->document;
    // The widget is not deleted here; only the document and the private data are.
    delete d;
}

Core::Context PageSmith::context() const
{
    return d->context;
}

QWidget *PageSmith::widget() const
{
    return d->widget;
}

bool PageSmith::open(QString *errorString, const QString &fileName, const QString &)
{
    // The third argument is ignored, and false is passed on to the document's open.
    return d->document->open(fileName, false, errorString);
}

Core::IDocument *PageSmith::document()
{
    return d->document;
}

Core::Id PageSmith::preferredModeType() const
{
    return Core::Id::fromUniqueIdentifier(Core::Constants::MODE_EDIT_TYPE_UID);
}

QString PageSmith::displayName() const
{
    return d->displayName;
}

void PageSmith::setDisplayName(const QString &title)
{
    // Setting the same title again emits nothing and leaves the main widget's actions as they are.
    if (title == d->displayName)
        return;
    d->displayName = title;
    emit changed();
    d->widget->mainWidget()->updateActions();
}

PageSmithWidget *PageSmith::pageWidget() const
{
    return d->widget;
}

ScadaFile *PageSmith::scadaFile() const
{
    return d->document;
}
