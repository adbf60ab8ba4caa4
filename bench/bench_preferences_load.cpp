// Loading the preferences file happens before the window appears, so it must stay linear
// in the number of keys. Goal: a file of 100,000 keys loads (and answers a lookup of every
// key) in under a second. Yardstick in the same run: nlohmann's plain parse of the same
// file (std::map objects, no key order). "OrderedParse" is how the file used to be read
// (ordered_json looks each key up from the front while parsing), for comparison.
#include "store/preferences_store.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

namespace {

// A file in the store's own form: mostly synced maps and settings-like values of the
// four kept types, under distinct keys.
QByteArray preferencesFile(int keys)
{
    vz::Json file = vz::Json::object();
    auto &members = *file.get_ptr<vz::Json::object_t *>();
    for (int i = 0; i < keys; ++i) {
        const std::string key = "settings_key_" + std::to_string(i);
        switch (i % 4) {
        case 0: members.emplace_back(key, "{\"stage_01.1.1\":1765000000123}"); break;
        case 1: members.emplace_back(key, std::int64_t(1765000000000) + i); break;
        case 2: members.emplace_back(key, i % 3 == 0); break;
        default: members.emplace_back(key, 1.25 * i); break;
        }
    }
    return QByteArray::fromStdString(file.dump(2));
}

struct File {
    QTemporaryDir dir;
    QString path;
    QByteArray bytes;
    explicit File(int keys) : path(dir.filePath(QStringLiteral("preferences.json"))), bytes(preferencesFile(keys))
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

void BM_PreferencesLoad(benchmark::State &state)
{
    const File file(int(state.range(0)));
    for (auto _ : state) {
        vz::PreferencesStore store(file.path);
        const QStringList keys = store.keys(); // loads
        qsizetype found = 0;
        for (const QString &key : keys)
            found += store.contains(key);
        benchmark::DoNotOptimize(found);
    }
    state.counters["keys"] = double(state.range(0));
    state.counters["MB"] = double(file.bytes.size()) / 1e6;
}

void BM_YardstickPlainParse(benchmark::State &state)
{
    const File file(int(state.range(0)));
    for (auto _ : state) {
        QFile f(file.path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        nlohmann::json parsed = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["keys"] = double(state.range(0));
}

void BM_OrderedParse(benchmark::State &state)
{
    const File file(int(state.range(0)));
    for (auto _ : state) {
        nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
        benchmark::DoNotOptimize(parsed);
    }
    state.counters["keys"] = double(state.range(0));
}

BENCHMARK(BM_PreferencesLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YardstickPlainParse)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderedParse)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
