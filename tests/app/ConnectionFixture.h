#pragma once
// Connect, disconnect and the manual configuration on the simulated board,
// without windows: the connection controller over a polling chip link, with
// the window's steps recorded in `shown` and, as "view <step>", in the
// transcript beside the board's traffic, boxes, log and poll timer.

#include "app/ConnectionController.h"
#include "app/TickFixture.h"
#include "data/ChartModel.h"
#include "panel/SpiModel.h"
#include "support/FakeChartLink.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvb::test {

struct ConnectionFixture : TickFixture {
    panel::PanelSignals notices;
    panel::SpiModel spi{transport, grid, pipe, notices};
    data::ChartSamples samples;
    FakeChartLink chartLink;
    data::ChartModel charts{samples, chartLink};
    ConnectionController connection{link, transport, pipe, spi, charts, poller, t.services};
    std::vector<std::string> shown;  // what the window was told, in order
    std::string caption;
    // What the modal dialog does when it comes up from the menu.
    std::function<void()> dialogAnswer;
    // The window's step that fails, as a failure inside the window would.
    std::string failingStep;

    void step(const std::string& what)
    {
        shown.push_back(what);
        transcript.add("view " + what);
        if (what == failingStep)
            throw std::out_of_range("Subscript out of range");
    }

    // The window played by the fields above.
    struct RecordedWindow final : ConnectionView {
        ConnectionFixture& b;
        explicit RecordedWindow(ConnectionFixture& fixture) : b(fixture) {}
        static std::string flag(bool on) { return on ? "1" : "0"; }
        void showConfigDialog() override { b.step("dialog"); }
        void runConfigDialog() override
        {
            b.step("modal dialog");
            if (b.dialogAnswer)
                b.dialogAnswer();
        }
        void showUprControls(bool on) override { b.step("upr " + flag(on)); }
        void searching() override {}
        void linkMode(bool daisy) override { b.step("daisy " + flag(daisy)); }
        void connected(bool uprShown) override { b.step("connected " + flag(uprShown)); }
        void notConnected(bool withoutDevices) override
        {
            b.step("not connected " + flag(withoutDevices));
        }
        void configurationTaken(const ManualConfigResult&) override {}
        void rebuildRegisterTabs() override { b.step("tabs"); }
        void setCaption(const std::string& text) override { b.caption = text; }
    } window{*this};

    ConnectionFixture()
    {
        connection.attachView(&window);
        poller.attachView(&transcript.pollingView);
    }

    // The configuration dialog's OK with these choices.
    void accept(LinkChoice mode, DeviceChoice devices, int stack)
    {
        connection.OKButton_Click({mode, devices, stack});
    }

    bool saw(const std::string& what) const
    {
        return std::find(shown.begin(), shown.end(), what) != shown.end();
    }
    int lamp(LampId id) const { return link.lamps.colour(id); }
};

}  // namespace kvb::test
