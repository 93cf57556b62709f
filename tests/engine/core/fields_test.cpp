// Reading designer values from data: whole numbers that do not fit their field are refused, never
// wrapped round.
#include "engine/core/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace wh {
namespace {

// Drops every request without calling back. That is enough here, since the fields read are plain
// numbers and an enum, which refer to no objects.
struct NoRefs : RefResolver {
  void Resolve(const std::string&, std::function<void(Object&)>) override {}
};

// The value read, or nothing when the field refused it.
template <typename T>
std::optional<T> Read(const char* json) {
  NoRefs none;
  T value{};
  // Only a FieldError counts as a refusal. Malformed JSON in a test would throw a different
  // exception and fail the test instead of passing as nothing.
  try {
    FieldTraits<T>::FromJson(Json::parse(json), value, none);
  } catch (const FieldError&) {
    return std::nullopt;
  }
  return value;
}

enum class Mood : int8_t { Calm, Angry };

}  // namespace

// A specialization must stand in a namespace that encloses its template, so the unnamed namespace
// is closed before it and reopened after.
template <>
struct EnumNames<Mood> {
  static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
};

namespace {

TEST(Fields, WholeNumbersOutsideTheirTypeAreRefused) {
  EXPECT_EQ(Read<int>("2147483647"), 2147483647);
  EXPECT_EQ(Read<int>("-2147483648"), INT32_MIN);
  EXPECT_EQ(Read<int>("2147483648"), std::nullopt);
  EXPECT_EQ(Read<int>("4294967296"), std::nullopt) << "would wrap to 0";
  EXPECT_EQ(Read<int>("4294967297"), std::nullopt) << "would wrap to 1";
  EXPECT_EQ(Read<int>("-2147483649"), std::nullopt);
  EXPECT_EQ(Read<int>("3e9"), std::nullopt) << "written as a fraction-free float";
  EXPECT_EQ(Read<int>("2.0"), 2);
  EXPECT_EQ(Read<int>("2.5"), std::nullopt);
  // Casting a double this large to an integer is undefined in C++, so the range has to be checked
  // before the conversion.
  EXPECT_EQ(Read<int>("1e300"), std::nullopt);

  EXPECT_EQ(Read<uint32_t>("4294967295"), UINT32_MAX);
  EXPECT_EQ(Read<uint32_t>("4294967296"), std::nullopt);
  EXPECT_EQ(Read<uint32_t>("-1"), std::nullopt) << "negative into unsigned";
  EXPECT_EQ(Read<uint32_t>("-1.0"), std::nullopt);
  EXPECT_EQ(Read<uint8_t>("255"), 255);
  EXPECT_EQ(Read<uint8_t>("256"), std::nullopt);
  EXPECT_EQ(Read<int8_t>("-129"), std::nullopt);

  EXPECT_EQ(Read<int64_t>("-9223372036854775808"), INT64_MIN);
  // This is 2^63, one past INT64_MAX, though it still fits a uint64_t.
  EXPECT_EQ(Read<int64_t>("9223372036854775808"), std::nullopt);
  // Above 2^63, about 9.22e18; the uint64_t case below likewise passes 2^64, about 1.84e19.
  EXPECT_EQ(Read<int64_t>("9.3e18"), std::nullopt);
  EXPECT_EQ(Read<uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(Read<uint64_t>("1.9e19"), std::nullopt);
  EXPECT_EQ(Read<uint64_t>("-1"), std::nullopt);

  EXPECT_EQ(Read<Mood>("1"), Mood::Angry);
  // Mood is stored in an int8_t, where 257 would wrap to 1 and read as Angry.
  EXPECT_EQ(Read<Mood>("257"), std::nullopt) << "an enum's number must fit the enum too";
}

TEST(Fields, TheRefusalSaysWhatTheFieldHolds) {
  NoRefs none;
  // Starts at 7 because 4294967296 cut to 32 bits is 0: a wrapped write would show.
  int value = 7;
  try {
    FieldTraits<int>::FromJson(Json::parse("4294967296"), value, none);
    FAIL();
  } catch (const FieldError& e) {
    EXPECT_STREQ(e.what(),
                 "4294967296 is outside the whole numbers this field holds (-2147483648 to 2147483647)");
  }
  EXPECT_EQ(value, 7) << "a refused value leaves the field as it was";
}

}  // namespace
}  // namespace wh
