<?php
Request::lookup({{MAIN}})
