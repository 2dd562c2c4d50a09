/*
 * Shows a saved query as a rich-text link; activating it emits applyFilter with the pointer given
 * at construction, so the receiver gets that list entry as it stands then.
 */
#include "querlink.h"

#include <QJsonDocument>
#include <QJsonObject>

QuerLink::QuerLink(ReportQueryData *query, QWidget *parent)
    : QLabel(parent)
    , m_query(query)
{
    setTextFormat(Qt::RichText);
    setText(linkText(*query));
    connect(this, &QLabel::linkActivated, this, &QuerLink::onLinkActiveted);
}

QString QuerLink::linkText(const ReportQueryData &query)
{
    QJsonObject json;
    query.writeToJson(json);
    // Escaped so that quotes and angle brackets in the JSON cannot end the href attribute early.
    const QString target
        = QString::fromLocal8Bit(QJsonDocument(json).toJson(QJsonDocument::Indented)).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\"><span style=\" text-decoration: underline; color:#0000ff;\">%2</span></a>")
        .arg(target, query.queryName.toHtmlEscaped());
}

void QuerLink::onLinkActiveted()
{
    emit applyFilter(m_query);
}
