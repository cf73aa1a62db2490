#include "web_features/capture_frames.hpp"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <utility>

namespace vornik {
namespace {

using Json = nlohmann::json;

// Far beyond what the script says of any real page; a larger answer is not looked into.
constexpr std::size_t kLargestAnswer = 1024 * 1024;
constexpr std::size_t kMostFrames = 4096;

std::vector<CaptureFrame> unnamed_frame() {
  return {{"null", ""}};
}

// Reads the answer as it streams past, so that nothing but the expected shape is ever built:
// an array of objects whose "origin" and "allow" are strings, each named once. Other fields
// are passed over, whatever they hold.
class FramesReader final : public nlohmann::json_sax<Json> {
 public:
  std::vector<CaptureFrame> frames;
  bool finished = false;

  bool null() override { return other_value(); }
  bool boolean(bool) override { return other_value(); }
  bool number_integer(number_integer_t) override { return other_value(); }
  bool number_unsigned(number_unsigned_t) override { return other_value(); }
  bool number_float(number_float_t, const string_t&) override { return other_value(); }
  bool binary(binary_t&) override { return other_value(); }

  bool string(string_t& text) override {
    if (depth_ != kInFrame || field_ == Field::Other) {
      return other_value();
    }
    (field_ == Field::Origin ? origin_ : allow_) = std::move(text);
    return true;
  }

  bool start_array(std::size_t) override {
    if (depth_ == kOutside && !finished) {
      depth_ = kInList;
      return true;
    }
    return open_other();
  }

  bool end_array() override {
    if (depth_ == kInList) {
      depth_ = kOutside;
      finished = true;
      return true;
    }
    --depth_;
    return true;
  }

  bool start_object(std::size_t) override {
    if (depth_ != kInList) {
      return open_other();
    }
    if (frames.size() == kMostFrames) {
      return false;
    }
    depth_ = kInFrame;
    keys_.clear();
    origin_.reset();
    allow_.reset();
    return true;
  }

  bool key(string_t& name) override {
    if (depth_ != kInFrame) {
      return true;
    }
    if (!keys_.insert(name).second) {
      return false;
    }
    field_ = name == "origin" ? Field::Origin : name == "allow" ? Field::Allow : Field::Other;
    return true;
  }

  bool end_object() override {
    if (depth_ != kInFrame) {
      --depth_;
      return true;
    }
    if (!origin_ || !allow_) {
      return false;
    }
    frames.push_back({std::move(*origin_), std::move(*allow_)});
    depth_ = kInList;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class Field { Origin, Allow, Other };
  static constexpr int kOutside = 0;
  static constexpr int kInList = 1;
  static constexpr int kInFrame = 2;

  // Only the value of a field of no interest, or something inside one, may be anything.
  bool in_other_field() const {
    return depth_ > kInFrame || (depth_ == kInFrame && field_ == Field::Other);
  }
  bool other_value() const { return in_other_field(); }
  bool open_other() {
    if (!in_other_field()) {
      return false;
    }
    ++depth_;
    return true;
  }

  int depth_ = kOutside;
  Field field_ = Field::Other;
  std::set<std::string> keys_;
  std::optional<std::string> origin_;
  std::optional<std::string> allow_;
};

}  // namespace

std::vector<CaptureFrame> parse_capture_frames(std::optional<std::string_view> answer) {
  if (!answer || answer->size() > kLargestAnswer) {
    return unnamed_frame();
  }
  FramesReader reader;
  bool read = Json::sax_parse(answer->begin(), answer->end(), &reader);
  if (!read || !reader.finished) {
    return unnamed_frame();
  }
  return std::move(reader.frames);
}

}  // namespace vornik
