/*
 * Lets the loaded config fill a fresh instance, whose in-class defaults are the starting values,
 * then copies its strings to Application.
 */
#include "app/product_identity.h"

#include "platform/app/application.h"
#include "platform/reflect/class_info.h"
#include "platform/reflect/config.h"

void ProductIdentity::ApplyConfigured() {
  ProductIdentity identity;
  Config::Apply(identity);
  Application::identifier = identity.identifier;
  Application::productName = identity.productName;
  Application::version = identity.version;
}

REGISTER_CLASS(ProductIdentity);
