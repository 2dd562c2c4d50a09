CREATE TABLE channels
(
  kanal_id %SERIAL_VAR NOT NULL,
  kanal_name text,
  mediatype_id integer,
  sockettype_id integer,
  paritytype_id integer,
  protocoltype_id integer,
  serverport integer,
  listenport integer,
  serverip text,
  filterip text,
  comport integer,
  baudrate integer,
  databit integer,
  stopbit integer,
  responseto integer,
  connectionto integer,
  frameto integer,
  groupid integer,
  station text,
  enabled integer,
  logicpropath text,
  description text,
  CONSTRAINT kanal_list_pkey PRIMARY KEY (kanal_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE channels
  OWNER TO postgres;
#####
INSERT INTO channels (kanal_id, kanal_name, mediatype_id, sockettype_id, paritytype_id, protocoltype_id, serverport, listenport, serverip, filterip, comport, baudrate, databit, stopbit, responseto, connectionto, frameto, groupid, station, enabled, logicpropath, description) VALUES (-1, 'None', 0, 0, 0, 0, 0, 0, '0', '0', 0, 0, 0, 0, 0, 0, 0, -1, '', 1, '', '');
<=>
CREATE TABLE tags
(
  tag_id %SERIAL_VAR NOT NULL,
  tagname text,
  kanal_id integer,
  polfreq integer,
  deviceaddress text,
  variableaddress text,
  variablesize integer,
  variabletype integer,
  macro text,
  islogging integer,
  privilegelevel integer,
  tagtype integer,
  schedulerindex integer,
  loggingfreq double precision,
  loggingmethod integer,
  readright1 bigint,
  readright2 bigint,
  writeright1 bigint,
  writeright2 bigint,
  keywords text,
  enabled integer,
  description text,
  unitname text,
  protocolobjecttype integer,
  CONSTRAINT tag_list_pkey PRIMARY KEY (tag_id),
  CONSTRAINT kanal_typec FOREIGN KEY (kanal_id)
      REFERENCES channels (kanal_id) MATCH SIMPLE
      ON UPDATE NO ACTION ON DELETE NO ACTION
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE tags
  OWNER TO postgres;
#####
INSERT INTO tags (tag_id, tagname, kanal_id, polfreq, deviceaddress, variableaddress, variablesize, variabletype, macro, islogging, privilegelevel, tagtype, schedulerindex, loggingfreq, loggingmethod, readright1, readright2, writeright1, writeright2, enabled, description, unitname, protocolobjecttype) VALUES (-1, '-1', -1, 0, '0.0.0.0', '0.0.0.0', 0, 0, 'x', 0, 0, 0, 0, 300, 0, 0, 0, 0, 0, 1, '', '', 0);
<=>
CREATE TABLE alarms
(
  alarm_id %SERIAL_VAR NOT NULL,
  alarm_name text,
  alarm_desc text,
  alarm_class text,
  enabled integer,
  ackrequired integer,
  islogging integer,
  tag_id integer,
  alarm_type integer,
  alarm_level integer,
  comp_type integer,
  limitVal double precision,
  checkVal1 double precision,
  checkVal2 double precision,
  limit_tag_id integer,
  limit_tag2_id integer,
  readright1 bigint,
  readright2 bigint,
  subscribers integer[],
  CONSTRAINT alarmlar_pkey PRIMARY KEY (alarm_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE alarms
  OWNER TO postgres;
#####
<=>
CREATE TABLE users
(
  user_id %SERIAL_VAR NOT NULL,
  active boolean,
  firstname character varying(30),
  lastname character varying(30),
  username character varying(30),
  password character varying(40),
  privilegelevel integer,
  phonenumber character varying(30),
  email character varying(30),
  create_date bigint,
  rights bigint,
  rights2 bigint,
  groups bigint,
  groups2 bigint,
  project integer,
  specialroles integer,
  mailnotifications boolean,
  CONSTRAINT users_pkey PRIMARY KEY (user_id),
  CONSTRAINT users_username_key UNIQUE (username)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE users
  OWNER TO postgres;
#####
<=>
CREATE TABLE access_rights
(
  right_id %SERIAL_VAR NOT NULL,
  right_name character varying(40),
  CONSTRAINT right_pkey PRIMARY KEY (right_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE access_rights
  OWNER TO postgres;
#####
<=>
CREATE TABLE user_groups
(
  group_id %SERIAL_VAR NOT NULL,
  group_name character varying(40),
  rights bigint,
  rights2 bigint,
  CONSTRAINT group_pkey PRIMARY KEY (group_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE user_groups
  OWNER TO postgres;
#####
<=>
CREATE TABLE project_stats
(
  db_version integer,
  project_version integer
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE project_stats
  OWNER TO postgres;
#####
