// Placeholder so the library has a translation unit until its first source lands.
namespace imaging_module {
int linked = 0;
}
