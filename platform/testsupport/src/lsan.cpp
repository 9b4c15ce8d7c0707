// The leak checker of the sanitizer build, for every test program: the C
// library keeps the copy of LOCPATH it makes when it loads a locale from
// there (a desktop language built for the tests, kalmor/locales.h). The
// suite's own leaks stay checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:argz_add_sep\nleak:argz_create_sep\n";
}
