// The example drawings extracted by the program and simulated: the ring oscillator must
// oscillate with the period of the same circuit written by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/golden.h"

namespace zota::extract {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) {
    return test::binary_dir() + "/examples/extract/" + name;
}
std::string zotacir() {
    return test::product_dir() + "/zotacir";
}

// The value of ".meas ... name" in ngspice's output, or a negative number.
double measured(const std::string& output, const std::string& name) {
    std::size_t at = 0;
    while ((at = output.find(name, at)) != std::string::npos) {
        const std::size_t equals = output.find_first_not_of(' ', at + name.size());
        if (equals != std::string::npos && output[equals] == '=')
            return std::strtod(output.c_str() + equals + 1, nullptr);
        at += name.size();
    }
    return -1;
}

// A copy of an example drawing in a scratch folder, so that runs leave the examples alone.
class Example : public ::testing::Test {
  protected:
    void copy(const std::string& name) {
        std::error_code ec;
        fs::copy(example(name), dir.path(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << "cannot copy " << example(name) << ": " << ec.message();
    }
    test::ScratchDir dir;
};

TEST_F(Example, RingOscillatesWithThePeriodOfTheHandWrittenCircuit) {
    ASSERT_EQ(test::run("command -v ngspice").status, 0)
        << "ngspice is not installed (./zota.sh installs it)";
    copy("ring");
    const test::RunResult extract = test::run(zotacir() + " --batch");
    ASSERT_EQ(extract.status, 0) << extract.output;
    const std::string circuit = test::read_file("RING.CIR");
    EXPECT_NE(circuit.find(".SUBCKT INV A Y"), std::string::npos) << circuit;
    EXPECT_NE(circuit.find("X1 N5 N1 INV"), std::string::npos) << circuit;

    const test::RunResult extracted = test::run("ngspice -b RING.CIR 2>&1");
    ASSERT_EQ(extracted.status, 0) << extracted.output;
    const test::RunResult by_hand =
        test::run("ngspice -b " + test::source_dir() + "/tests/extract/ring_reference.cir 2>&1");
    ASSERT_EQ(by_hand.status, 0) << by_hand.output;
    const double period = measured(extracted.output, "period");
    const double reference = measured(by_hand.output, "period");
    ASSERT_GT(reference, 1e-11) << by_hand.output;
    ASSERT_GT(period, 1e-11) << extracted.output;
    // The extracted circuit adds the wiring's small parasitic capacitors.
    EXPECT_NEAR(period / reference, 1.0, 0.03)
        << "extracted " << period << " s, by hand " << reference << " s";
}

TEST_F(Example, InverterSwitchesNearHalfTheSupply) {
    copy("inverter");
    ASSERT_EQ(test::run(zotacir() + " --batch").status, 0);
    const test::RunResult sweep = test::run("ngspice -b INV.CIR 2>&1");
    ASSERT_EQ(sweep.status, 0) << sweep.output;
    const double at = measured(sweep.output, "switch");
    EXPECT_GT(at, 1.2) << sweep.output;
    EXPECT_LT(at, 2.1) << sweep.output;
}

}  // namespace
}  // namespace zota::extract
