// What the ad layer costs a frame: an engine frame with the ad manager idle (networks started,
// ads loaded), with a full-screen ad and two banners on screen (the overlay's widgets kept in
// line and drawn into the overlay, no window), and one connectivity check against a local
// endpoint that refuses at once (what an offline machine sees).

#include <benchmark/benchmark.h>

#include "ads/ad_manager.h"
#include "platform/adnet/ad_service.h"
#include "platform/base/log.h"
#include "platform/net/connectivity_checker.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/prefs.h"

namespace redline {
namespace {

void AdFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    auto store = KeyValueStore::OpenInMemory();
    Prefs::Attach(store.get());
    {
        Engine engine;
        adnet::AdService::Get().ForceAll(adnet::ForcedFill::Ready);
        auto* ads = CreateGameObject("AdManager")->AddComponent<AdManager>();
        ads->Initialized();
        for (int i = 0; i < 10; ++i) engine.Tick(1 / 60.0f);
        if (state.range(0)) {
            ads->ShowBannerAd(true, BannerType::NetworkABanner);
            ads->ShowBannerAd(true, BannerType::NetworkBBanner);
        }
        for (auto _ : state) {
            if (state.range(0) && !adnet::AdService::Get().Current()) ads->ShowInterstitialAd();
            engine.Tick(1 / 60.0f);
        }
    }
    Prefs::Attach(nullptr);
}
BENCHMARK(AdFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void OfflineCheck(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ConnectivityChecker::CheckOnce("http://127.0.0.1:9/generate_204", 2.0));
}
BENCHMARK(OfflineCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace redline

BENCHMARK_MAIN();
