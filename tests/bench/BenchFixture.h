#pragma once
// The instrument panel on the simulated GPIB bus, loaded, with scripted
// message boxes; the bus calls and the boxes go to `transcript`.

#include "bench/InstrumentPanel.h"
#include "sim/SimGpibBus.h"
#include "support/TestServices.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

namespace kvb::test {

class BenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        transcript.tap(t.prompter);
        panel.Form_Load();
    }

    TestServices t;
    sim::SimGpibBus bus;
    Transcript transcript;
    bench::InstrumentPanel panel{t.services, transcript.gpib(bus)};
    bench::GpibSession& session = panel.session;
};

}  // namespace kvb::test
