/*
 * Checks that each toggle flips a link's flag and picture and moves one bit of that lead's relay
 * mask for one panel only, sending nothing on the bus.
 */
#include "BenchFixture.h"

using namespace kvb;
using namespace kvb::bench;

namespace {
class Switch : public test::BenchTest {};
}  // namespace

TEST_F(Switch, TogglesFlipFlagPictureAndRelayBitPerPanel)
{
    SwitchSection& sw = panel.switchUnit;
    sw.toggleLink(Lead::DvmMinus, Node::PL);
    EXPECT_TRUE(sw.DvmMinusLinks[0][3]);
    EXPECT_EQ(sw.linkPicture(Lead::DvmMinus, Node::PL), Picture::RelayLinked);
    EXPECT_EQ(sw.DvmMinusRelayMask, 0);
    // Opening the link sets its node bit, here 1 for PL.
    sw.toggleLink(Lead::DvmMinus, Node::PL);
    EXPECT_FALSE(sw.DvmMinusLinks[0][3]);
    EXPECT_EQ(sw.linkPicture(Lead::DvmMinus, Node::PL), Picture::RelayOpen);
    EXPECT_EQ(sw.DvmMinusRelayMask, 1);

    // Toggled twice, the links end open, so VB sets 8 on panel 2 and VH sets 2 on panel 3.
    sw.toggleLink(Lead::SmuPlus, Node::VB, 2);
    sw.toggleLink(Lead::SmuPlus, Node::VB, 2);
    sw.toggleLink(Lead::SmuPlus, Node::VH, 3);
    sw.toggleLink(Lead::SmuPlus, Node::VH, 3);
    EXPECT_EQ(sw.SmuPlusRelayMask[2], 8);
    EXPECT_EQ(sw.SmuPlusRelayMask[3], 2);
    EXPECT_EQ(sw.SmuPlusRelayMask[1], 0);
    EXPECT_EQ(sw.SmuMinusRelayMask[2], 0);
    EXPECT_TRUE(bus.writes.empty());
}
