// Runs the expert dialogue on the scripted device in a fresh directory of its
// own, so that expert.dat of one test never meets another.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "expert.h"

namespace expert::testing {

inline constexpr std::string_view menu = "(E)nter, (Q)uery, (S)save, (L)oad, e(X)it\nchoose one: ";
inline constexpr std::string_view unsaved_question = "knowledge base changed since last save. save it? (Y/N): ";

class expert_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Types the input, runs menu cycles until x or the end of input, and
    // returns the transcript.
    std::string dialogue(std::string_view input);
    void add_object(std::string_view name, std::initializer_list<std::string_view> attributes);
    std::string attributes_of(int index) const;  // "a|b|c"

    std::string read_file() const;
    void write_file(std::string_view bytes) const;

    std::unique_ptr<expert_state> state = std::make_unique<expert_state>();
    int exit_status = -1;
    // The read of number `failing_read` (0 the first, lines and keys alike)
    // throws `failure`; what leaves the program so is kept in `escaped`.
    int failing_read = -1;
    std::exception_ptr failure = std::make_exception_ptr(std::bad_alloc());
    std::string escaped;

private:
    std::string old_directory_, directory_;
};

// An 80-byte record: the text, a NUL, then `pad` up to 80 bytes.
std::string record(std::string_view text, char pad);
std::string end_record();

}  // namespace expert::testing
