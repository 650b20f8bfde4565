// placeholder
namespace vorlax { namespace placeholder_views { int x = 0; } }
