// The source of the precompiled headers' own targets (cmake/Kalmor.cmake):
// it only has to compile.
namespace {
[[maybe_unused]] int kalmorPrecompiledHeaderCarrier;
}
