// The desk's share of an alarm's way: from the station's event to a desk
// window's waiting list painted with it, with 1 and with 5 desks on one
// station. Not a test: see README.
#include "bench_samples.h"
#include "bench_wait.h"
#include "link/station_link.h"
#include "monitor/station_view_window.h"
#include "support/served_station.h"
#include "ui/alarm_sound.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QJsonArray>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// A desk's window on the station, noting when each bench alarm's list was
// painted with it.
struct TimedWindow : QObject {
    TimedWindow(const QString& path, QElapsedTimer& clock) : link(path), window(link, "bench", sound), m_clock(clock)
    {
        sound.setEnabled(false);
        list = window.findChild<QLabel*>(QStringLiteral("Label_alarm_list"));
        list->installEventFilter(this);
        link.open();
        window.show();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && shownNs < 0 && !waitedFor.isEmpty() && list->text().contains(waitedFor))
            shownNs = m_clock.nsecsElapsed(); // its paint begins with the alarm in its text
        return QObject::eventFilter(watched, event);
    }
    StationLink link;
    AlarmSound sound;
    StationViewWindow window;
    QLabel* list = nullptr;
    QString waitedFor;
    qint64 shownNs = -1;
    QElapsedTimer& m_clock;
};

bool eventToWindows(int deskCount, int samples)
{
    ServedStation served(QStringLiteral("bench"));
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<TimedWindow>> desks;
    for (int i = 0; i < deskCount; ++i)
        desks.push_back(std::make_unique<TimedWindow>(served.path, clock));
    const auto all = [&](const std::function<bool(TimedWindow&)>& each) {
        return std::all_of(desks.begin(), desks.end(), [&](auto& desk) { return each(*desk); });
    };
    waitFor([&] { return all([](TimedWindow& d) { return d.link.isConnected(); }); }, 10000);
    QVector<double> latencies;
    for (int n = 0; n < samples; ++n) {
        const QString key = QStringLiteral("bench-%1").arg(n);
        const QString caption = QStringLiteral("9%1 Bench").arg(n, 3, 10, QLatin1Char('0'));
        for (auto& desk : desks) {
            desk->waitedFor = caption;
            desk->shownNs = -1;
        }
        const qint64 sentNs = clock.nsecsElapsed();
        served.station->events().publish(QStringLiteral("alarm"),
                                         {{"key", key}, {"room", caption.left(4)}, {"caption", caption}});
        if (!waitFor([&] { return all([](TimedWindow& d) { return d.shownNs >= 0; }); }, 2000))
            break;
        for (auto& desk : desks)
            latencies.append((desk->shownNs - sentNs) / 1e6);
        served.station->events().publish(QStringLiteral("acknowledged"),
                                         {{"keys", QJsonArray{key}}, {"by", QStringLiteral("bench")}});
        if (!waitFor([&] { return all([](TimedWindow& d) { return d.window.shownAlarmKeys().isEmpty(); }); }, 2000))
            break;
    }
    const QByteArray what = QStringLiteral("event to %1 desk window(s) painted").arg(deskCount).toUtf8();
    return reportSamples(what.constData(), latencies, samples * deskCount, 50, "ms");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestravo-bench-desk-view"));
    bool within = eventToWindows(1, 300);
    within &= eventToWindows(5, 300);
    return within ? 0 : 1;
}
