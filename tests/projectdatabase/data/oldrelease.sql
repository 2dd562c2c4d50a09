CREATE TABLE kanal_list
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
  CONSTRAINT kanal_list_pkey PRIMARY KEY (kanal_id)
);
INSERT INTO kanal_list (kanal_id, kanal_name, mediatype_id, sockettype_id, paritytype_id, protocoltype_id, serverport, listenport, serverip, filterip, comport, baudrate, databit, stopbit, responseto, connectionto, frameto, groupid) VALUES (-1, 'None', 0, 0, 0, 0, 0, 0, '0', '0', 0, 0, 0, 0, 0, 0, 0, -1);
INSERT INTO kanal_list (kanal_id, kanal_name, mediatype_id, sockettype_id, paritytype_id, protocoltype_id, serverport, listenport, serverip, filterip, comport, baudrate, databit, stopbit, responseto, connectionto, frameto, groupid) VALUES (4, 'Line 4', 0, 1, 0, 0, 502, 0, '10.0.0.4', '0.0.0.0', 0, 9600, 8, 1, 1000, 2000, 300, 2);
CREATE TABLE tag_list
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
  loggingfreq integer,
  CONSTRAINT tag_list_pkey PRIMARY KEY (tag_id),
  CONSTRAINT kanal_typec FOREIGN KEY (kanal_id)
      REFERENCES kanal_list (kanal_id) MATCH SIMPLE
      ON UPDATE NO ACTION ON DELETE NO ACTION
);
INSERT INTO tag_list (tag_id, tagname, kanal_id, polfreq, deviceaddress, variableaddress, variablesize, variabletype, macro, islogging, privilegelevel, tagtype, schedulerindex, loggingfreq) VALUES (-1, '-1', -1, 0, '0.0.0.0', '0.0.0.0', 0, 0, 'x', 0, 0, 0, 0, 300);
INSERT INTO tag_list (tag_id, tagname, kanal_id, polfreq, deviceaddress, variableaddress, variablesize, variabletype, macro, islogging, privilegelevel, tagtype, schedulerindex, loggingfreq) VALUES (12, 'Level', 4, 1000, '1', '40001', 2, 3, '', 1, 0, 0, 0, 60);
CREATE TABLE alarmlar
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
  CONSTRAINT alarmlar_pkey PRIMARY KEY (alarm_id)
);
INSERT INTO alarmlar (alarm_id, alarm_name, alarm_desc, alarm_class, enabled, ackrequired, islogging, tag_id, alarm_type, alarm_level, comp_type, limitVal, checkVal1, checkVal2, limit_tag_id) VALUES (3, 'High level', 'tank full', 'Tank', 1, 1, 1, 12, 0, 2, 1, 95.5, 0, 0, -1);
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
  CONSTRAINT users_pkey PRIMARY KEY (user_id),
  CONSTRAINT users_username_key UNIQUE (username)
);
INSERT INTO users (user_id, active, username, password, rights, rights2, groups, groups2) VALUES (1, true, 'op', 'a94a8fe5ccb19ba61c4c0873d391e987982fbbd3', 3, 0, 1, 0);
