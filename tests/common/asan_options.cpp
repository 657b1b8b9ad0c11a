// Under AddressSanitizer: Qt WebEngine's own library deletes some objects with
// a mismatched size, and system libraries keep caches to the end; neither is
// ours to fix.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0:detect_leaks=0";
}
