// The stream device: stdin or stdout is not a terminal. No escape sequences;
// input is read as lines, and what is read is echoed to the output so that
// the transcript reads as the screen would.
#pragma once

#include "console/device.h"
#include "line_splitter.h"

namespace console {

class stream_device : public device {
public:
    stream_device(int input_fd, int output_fd);
    ~stream_device() override;

    void text_written(std::string_view text) override;
    void line_ended() override;
    void flush(bool before_wait) override;
    key read_key(double timeout_seconds) override;
    bool wait_for_key(double timeout_seconds) override;
    line_read read_line(std::string_view row_before, std::size_t longest) override;
    void end() override { flush(true); }

private:
    bool readable(double timeout_seconds);  // bytes or the end are there
    std::optional<std::string> next_line(std::size_t longest);
    int in_, out_;
    bool input_ended_ = false, output_broken_ = false;
    line_splitter split_;
    std::string output_;
};

}  // namespace console
