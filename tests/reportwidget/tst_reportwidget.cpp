#include <QtTest>

#include "reportwidget.h"

class TestReportWidget : public QObject {
    Q_OBJECT

private slots:
    void startsWithoutDatabase();
};

void TestReportWidget::startsWithoutDatabase()
{
    ReportWidget w(QStringList{QStringLiteral("reportdesk")}, nullptr);
    QCOMPARE(w.windowTitle(), QStringLiteral("Zentriplex Reporter v0.9.59 "));
    QVERIFY(!w.projectDatabase());
    QVERIFY(!w.trendEngineThread());
}

QTEST_MAIN(TestReportWidget)
#include "tst_reportwidget.moc"
