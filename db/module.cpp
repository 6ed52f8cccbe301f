// Placeholder so the library has a translation unit until its first source lands.
namespace db_module {
int linked = 0;
}
