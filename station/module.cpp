// Placeholder so the library has a translation unit until its first source lands.
namespace station_module {
int linked = 0;
}
