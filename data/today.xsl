<?xml version="1.0" encoding="UTF-8"?>
<!--
  The today page: the day's events and tasks at a glance. Reads today.xml and
  names the colour scheme the user chose (the root's css attribute). Links:
  fEvents, fTasks, fRefresh and fOptions are page commands; event:N and task:N
  open one record. Kept to tables, classes and plain colours so that simple
  HTML renderers show it as well as full browsers do.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:strip-space elements="*"/>

  <xsl:template match="/today">
    <html>
      <head>
        <title>Today</title>
        <link rel="stylesheet" type="text/css" href="{@css}"/>
      </head>
      <body class="page">
        <xsl:call-template name="banner"/>
        <xsl:call-template name="summary"/>
        <xsl:call-template name="events"/>
        <xsl:call-template name="tasks"/>
        <p class="footer">Click an event or a task to open it.
          <a class="command" href="fRefresh">Refresh</a> the page after changes.</p>
      </body>
    </html>
  </xsl:template>

  <!-- Greeting, logo and the page commands. -->
  <xsl:template name="banner">
    <table class="banner" width="100%" cellspacing="0" cellpadding="14">
      <tr>
        <xsl:if test="string(@logo) != ''">
          <td class="banner" width="1%" valign="middle"><img src="{@logo}" height="64" alt=""/></td>
        </xsl:if>
        <td class="banner" valign="middle">
          <p class="greeting">Good <xsl:value-of select="@greeting"/></p>
          <p class="subtitle">Here is your day at a glance.</p>
        </td>
        <td class="banner" align="right" valign="middle">
          <p class="commands">
            <a class="banner" href="fRefresh">Refresh</a>
            <xsl:text>   |   </xsl:text>
            <a class="banner" href="fOptions">Options</a>
          </p>
        </td>
      </tr>
    </table>
  </xsl:template>

  <!-- The counts of the day, as three tiles. -->
  <xsl:template name="summary">
    <xsl:variable name="events" select="count(events/event)"/>
    <xsl:variable name="tasks" select="count(tasks/task)"/>
    <xsl:variable name="due" select="count(events/event[@paymentNeeded = '-1'])"/>
    <table class="summary" width="100%" cellspacing="10" cellpadding="10">
      <tr>
        <td class="tile" width="25%">
          <p class="number"><xsl:value-of select="$events"/></p>
          <p class="label"><xsl:choose><xsl:when test="$events = 1">event</xsl:when><xsl:otherwise>events</xsl:otherwise></xsl:choose></p>
        </td>
        <td class="tile" width="25%">
          <p class="number"><xsl:value-of select="sum(events/event[string(number(@estCount)) != 'NaN']/@estCount)"/></p>
          <p class="label">guests expected</p>
        </td>
        <td class="tile" width="25%">
          <p class="number"><xsl:value-of select="$tasks"/></p>
          <p class="label"><xsl:choose><xsl:when test="$tasks = 1">task</xsl:when><xsl:otherwise>tasks</xsl:otherwise></xsl:choose></p>
        </td>
        <td class="tile" width="25%">
          <xsl:choose>
            <xsl:when test="$due &gt; 0">
              <p class="number alert"><xsl:value-of select="$due"/></p>
            </xsl:when>
            <xsl:otherwise>
              <p class="number"><xsl:value-of select="$due"/></p>
            </xsl:otherwise>
          </xsl:choose>
          <p class="label">payments due</p>
        </td>
      </tr>
    </table>
  </xsl:template>

  <xsl:template name="section-heading">
    <xsl:param name="title"/>
    <xsl:param name="link"/>
    <xsl:param name="linkText"/>
    <table class="heading" width="100%" cellspacing="0" cellpadding="4">
      <tr>
        <td class="heading"><p class="heading"><xsl:value-of select="$title"/></p></td>
        <td class="heading" align="right"><p class="more"><a class="command" href="{$link}"><xsl:value-of select="$linkText"/></a></p></td>
      </tr>
    </table>
  </xsl:template>

  <!-- Events, grouped by day, in the order of the document. -->
  <xsl:template name="events">
    <xsl:call-template name="section-heading">
      <xsl:with-param name="title">Events</xsl:with-param>
      <xsl:with-param name="link">fEvents</xsl:with-param>
      <xsl:with-param name="linkText">All events »</xsl:with-param>
    </xsl:call-template>
    <xsl:choose>
      <xsl:when test="events/event">
        <table class="list" width="100%" cellspacing="0" cellpadding="7">
          <tr>
            <th class="list" width="14%" align="left">Time</th>
            <th class="list" align="left">Event</th>
            <th class="list" width="18%" align="right">Guests</th>
            <th class="list" width="16%" align="center">Payment</th>
          </tr>
          <xsl:apply-templates select="events/event"/>
        </table>
      </xsl:when>
      <xsl:otherwise>
        <p class="empty">No events are scheduled.</p>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="event">
    <xsl:if test="position() = 1 or preceding-sibling::event[1]/@date != @date">
      <tr><td class="day" colspan="4"><xsl:value-of select="@date"/></td></tr>
    </xsl:if>
    <tr>
      <td class="time" valign="top">
        <xsl:choose>
          <xsl:when test="string(@time) != ''"><xsl:value-of select="@time"/></xsl:when>
          <xsl:otherwise><span class="faint">no time</span></xsl:otherwise>
        </xsl:choose>
      </td>
      <td class="item" valign="top">
        <a class="item" href="event:{@id}"><xsl:value-of select="name"/></a>
        <xsl:if test="locations/location">
          <br/>
          <span class="where">
            <xsl:for-each select="locations/location">
              <xsl:if test="position() &gt; 1">, </xsl:if>
              <xsl:value-of select="."/>
            </xsl:for-each>
          </span>
        </xsl:if>
      </td>
      <td class="count" valign="top" align="right">
        <xsl:value-of select="@estCount"/><span class="faint"> est.</span>
        <xsl:if test="string(@gtyCount) != '' and @gtyCount != '0'">
          <br/><xsl:value-of select="@gtyCount"/><span class="faint"> gty.</span>
        </xsl:if>
      </td>
      <td class="pay" valign="top" align="center">
        <xsl:choose>
          <xsl:when test="@paymentNeeded = '-1'"><span class="due">&#160;&#160;Payment due&#160;&#160;</span></xsl:when>
          <xsl:when test="@paymentNeeded = '0'"><span class="ok">On track</span></xsl:when>
          <xsl:otherwise><span class="faint">No due date</span></xsl:otherwise>
        </xsl:choose>
      </td>
    </tr>
  </xsl:template>

  <!-- Tasks, in the order of the document. -->
  <xsl:template name="tasks">
    <xsl:call-template name="section-heading">
      <xsl:with-param name="title">Tasks</xsl:with-param>
      <xsl:with-param name="link">fTasks</xsl:with-param>
      <xsl:with-param name="linkText">All tasks »</xsl:with-param>
    </xsl:call-template>
    <xsl:choose>
      <xsl:when test="tasks/task">
        <table class="list" width="100%" cellspacing="0" cellpadding="7">
          <tr>
            <th class="list" width="14%" align="left">Time</th>
            <th class="list" align="left">Task</th>
            <th class="list" width="18%" align="right">Type</th>
            <th class="list" width="16%" align="center">Priority</th>
          </tr>
          <xsl:apply-templates select="tasks/task"/>
        </table>
      </xsl:when>
      <xsl:otherwise>
        <p class="empty">No tasks for today.</p>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="task">
    <xsl:if test="position() = 1 or preceding-sibling::task[1]/@date != @date">
      <tr><td class="day" colspan="4"><xsl:value-of select="@date"/></td></tr>
    </xsl:if>
    <tr>
      <td class="time" valign="top">
        <xsl:choose>
          <xsl:when test="string(@time) != ''"><xsl:call-template name="short-time"><xsl:with-param name="time" select="@time"/></xsl:call-template></xsl:when>
          <xsl:otherwise><span class="faint">any time</span></xsl:otherwise>
        </xsl:choose>
      </td>
      <td class="item" valign="top"><a class="item" href="task:{@id}"><xsl:value-of select="normalize-space(.)"/></a></td>
      <td class="count" valign="top" align="right"><xsl:value-of select="@type"/></td>
      <td class="pay" valign="top" align="center">
        <xsl:choose>
          <xsl:when test="@priority = 'High'"><span class="due">&#160;&#160;High&#160;&#160;</span></xsl:when>
          <xsl:otherwise><xsl:value-of select="@priority"/></xsl:otherwise>
        </xsl:choose>
      </td>
    </tr>
  </xsl:template>

  <!-- "9:00:00 AM" shows as "9:00 am", like the events' times; other forms as they come. -->
  <xsl:template name="short-time">
    <xsl:param name="time"/>
    <xsl:variable name="clock" select="substring-before(concat($time, ' '), ' ')"/>
    <xsl:choose>
      <xsl:when test="string-length(translate($clock, '0123456789', '')) = 2">
        <xsl:value-of select="concat(substring-before($clock, ':'), ':', substring(substring-after($clock, ':'), 1, 2), translate(substring($time, string-length($clock) + 1), 'APM', 'apm'))"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$time"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
