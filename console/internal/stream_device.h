// The stream device: stdin or stdout is not a terminal. No escape sequences;
// input is read as lines, and what is read is echoed to the output so that
// the transcript reads as the screen would.
#pragma once

#include "console/device.h"

namespace console {

class stream_device : public line_device {
public:
    stream_device(int input_fd, int output_fd);
    ~stream_device() override;

    void text_written(std::string_view text) override;
    void line_ended() override;
    void flush(bool before_wait) override;
    void end() override { (void)write_out(); }

protected:
    bool input_ready(double timeout_seconds) override;
    read_result read_input(std::string& bytes) override;
    std::string line_text(std::string bytes) override;

private:
    bool write_out();  // false when the output took nothing, now or before
    bool output_gone() const;
    int in_, out_;
    bool output_broken_ = false;
    std::string output_;
};

}  // namespace console
