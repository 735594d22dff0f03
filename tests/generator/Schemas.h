#pragma once

// The files that the build generates source from, and that the tests then open with that source.
namespace ombrel::test {

inline constexpr const char* kStudioScript = R"(
  CREATE TABLE LXShot (
    uuid varchar,  -- before the id
    modelId integer primary key,
    name
      text,
    description text, /* the name of an operation of every model, */ class int,
    weight float, preview blob, createDate timestamp, modDate timestamp, "not a name" text,
    unique (name, class, weight));
  create index ShotName on LXShot(name);
  create unique index ShotPair on LXShot(uuid, class);
  insert into LXShot values ('u7', 7, 'dawn', 'over the bay', 1 << 40, 2.5, x'0102', 10, 20, 'x');

  create table date (label text, id integer primary key);
  insert into date values ('first', 4), ('second', 9);
)";

inline constexpr const char* kArchiveScript = R"(
  create table Box (modelId integer primary key, label text);
  insert into Box values (1, 'attic');
)";

}  // namespace ombrel::test
