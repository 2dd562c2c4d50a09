#ifndef BENCHWIDGETMAIN_H
#define BENCHWIDGETMAIN_H

// The main() of a widget benchmark: an offscreen application, then the
// registered benchmarks.

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

inline int runOffscreenBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

#endif
